#!/usr/bin/python3
# settings_portal.py SCHEME: the desktop's settings portal on the session bus, answering a read
# of "org.freedesktop.appearance" "color-scheme" with SCHEME (1 prefers dark, 2 light) and every
# other read with an error, as a desktop whose preference is set.
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name='org.freedesktop.portal.Settings'>
<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>
<arg type='v' direction='out'/></method>
<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>
</interface></node>"""
scheme = int(sys.argv[1])


def called(connection, sender, path, interface, method, parameters, invocation):
    if method == "Read" and parameters.unpack() == ("org.freedesktop.appearance", "color-scheme"):
        # The value comes inside one more variant, as the portal's Read sends it.
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", scheme)),)))
    else:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")


def connected(connection, name):
    interface = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object("/org/freedesktop/portal/desktop", interface, called, None, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                 Gio.BusNameOwnerFlags.NONE, connected, None, None)
GLib.MainLoop().run()
