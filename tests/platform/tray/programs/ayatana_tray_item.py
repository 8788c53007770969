# A tray item made by libayatana-appindicator, as Python programs make theirs.
# Arguments: EVENTS_FILE ID TITLE. Appends "ready" to EVENTS_FILE once the item is published.
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("AyatanaAppIndicator3", "0.1")
from gi.repository import AyatanaAppIndicator3, GLib, Gtk  # noqa: E402

events, item_id, title = sys.argv[1:4]
indicator = AyatanaAppIndicator3.Indicator.new(
    item_id, "dialog-information", AyatanaAppIndicator3.IndicatorCategory.APPLICATION_STATUS)
indicator.set_title(title)
indicator.set_status(AyatanaAppIndicator3.IndicatorStatus.ACTIVE)
menu = Gtk.Menu()
quit_item = Gtk.MenuItem(label="Quit")
quit_item.connect("activate", Gtk.main_quit)
menu.append(quit_item)
quit_item.show()
indicator.set_menu(menu)


def ready():
    with open(events, "a") as stream:
        stream.write("ready\n")
    return False


# The item registers from the main loop; give it a moment before saying so.
GLib.timeout_add(300, ready)
Gtk.main()
