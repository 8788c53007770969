#!/usr/bin/python3
# status_notifier_host.py FILE: a tray host as a desktop panel is one. It registers with the
# session bus's StatusNotifierWatcher (waiting for one to appear) and, every 100 ms until it is
# ended, writes the items the watcher lists to FILE, one per line: "PID SERVICE PATH".
import os
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"

output = sys.argv[1]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(destination, path, interface, method, arguments):
    return bus.call_sync(destination, path, interface, method, arguments, None,
                         Gio.DBusCallFlags.NONE, 2000, None).unpack()


def register():
    try:
        call(WATCHER, WATCHER_PATH, WATCHER, "RegisterStatusNotifierHost",
             GLib.Variant("(s)", ("org.kde.StatusNotifierHost-%d" % os.getpid(),)))
        return False
    except GLib.Error:
        return True  # no watcher yet: try again


def write_items():
    try:
        (entries,) = call(WATCHER, WATCHER_PATH, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (WATCHER, "RegisteredStatusNotifierItems")))
    except GLib.Error:
        return True
    lines = []
    for entry in entries:
        service, slash, path = entry.partition("/")
        try:
            (pid,) = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "GetConnectionUnixProcessID", GLib.Variant("(s)", (service,)))
        except GLib.Error:
            continue
        lines.append("%d %s %s\n" % (pid, service, slash + path if slash else "/StatusNotifierItem"))
    with open(output + ".new", "w") as listed:
        listed.writelines(lines)
    os.replace(output + ".new", output)
    return True


def start():
    if register():
        return True
    GLib.timeout_add(100, write_items)
    return False


GLib.timeout_add(100, start)
GLib.MainLoop().run()
