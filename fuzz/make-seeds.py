#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into fuzz/corpus/<Parser>/.

Binary property lists are converted from the XML ones by libplist itself, so that the seeds are
what the reader's own library writes. Run it again after changing a seed here; the files it
writes are committed, and the fuzzer's own finds are not (they stay in the scratch folder).
"""
import ctypes
import hashlib
import io
import json
import os
import plistlib
import stat
import struct
import zipfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
PLIST = ctypes.CDLL("libplist-2.0.so.3")
PLIST.plist_from_xml.argtypes = [ctypes.c_char_p, ctypes.c_uint32, ctypes.POINTER(ctypes.c_void_p)]
PLIST.plist_to_bin.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p),
                               ctypes.POINTER(ctypes.c_uint32)]
PLIST.plist_free.argtypes = [ctypes.c_void_p]
PLIST.plist_to_bin_free.argtypes = [ctypes.c_void_p]


def write(parser, name, data):
    folder = os.path.join(ROOT, parser)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)


def binary_plist(xml):
    node = ctypes.c_void_p()
    PLIST.plist_from_xml(xml, len(xml), ctypes.byref(node))
    assert node.value, "libplist refused a seed"
    out = ctypes.c_void_p()
    length = ctypes.c_uint32()
    PLIST.plist_to_bin(node, ctypes.byref(out), ctypes.byref(length))
    data = ctypes.string_at(out, length.value)
    PLIST.plist_to_bin_free(out)
    PLIST.plist_free(node)
    return data


def plist_pair(parser, name, value):
    xml = plistlib.dumps(value, fmt=plistlib.FMT_XML)
    write(parser, name + ".xml", xml)
    write(parser, name + ".bin", binary_plist(xml))


def nested(depth, inner=1):
    """Lists nested `depth` deep around `inner`: the readers refuse more than 256 levels."""
    value = inner
    for _ in range(depth):
        value = [value]
    return value


def preferences():
    p = "MenuBarAgentPreferences"
    plist_pair(p, "typical", {"TrailingItemPreferredPositions": {
        "status:com.example.Notes": 120, "status:com.example.Notes::Item-0": 80,
        "status:com.apple.controlcenter::BentoBox": 10, "status:org.example.Clock::Clock": 300.5,
        "status:  com.example.Padded  ::Weather Logo": 44, "NSStatusItem Visible Item-0": True,
        "status:com.example.Huge::12345": 9.9e300, "status:::": -1, "status:x::y::z": False}})
    plist_pair(p, "wrong-types", {"TrailingItemPreferredPositions": {
        "status:com.example.A": "not a number", "status:com.example.B": [1, 2],
        "status:com.example.C": {"nested": 1}, "status:com.example.D": b"\x00\x01"}})
    plist_pair(p, "not-a-dictionary", {"TrailingItemPreferredPositions": [1, 2, 3]})
    plist_pair(p, "other-keys", {"Version": 2, "ItemsWithPositions": {"status:a": 1}})
    write(p, "truncated.bin", binary_plist(plistlib.dumps(
        {"TrailingItemPreferredPositions": {"status:com.example.Notes": 1}}))[:-9])
    write(p, "not-a-plist.txt", "TrailingItemPreferredPositions = { status:a = 1; }")
    plist_pair(p, "nested-at-limit", {"TrailingItemPreferredPositions": {"status:a": 1},
                                      "Nested": nested(255)})
    plist_pair(p, "nested-beyond-limit", {"TrailingItemPreferredPositions": {"status:a": 1},
                                          "Nested": nested(256)})


def hints():
    for i, text in enumerate(["Clock", "  Battery \n", "Item-0", "VavivIdiX", "com.apple.menu",
                              "Foo.StatusItem", "AppLogo", "logo\u0130", "-9223372036854775808",
                              "9223372036854775808", "+12", "\u00a0\u3000Wide\u2003",
                              b"Caf\xe9", "\t"]):
        write("ItemHint", "hint-%02d" % i, text)


def layouts():
    p = "UserLayoutConfig"
    current = {"placements": {"com.example.Notes": "largeCard", "org.example.Clock": "hidden"},
               "sortOrders": {"com.example.Notes": 2, "org.example.Clock": -7},
               "customTitles": {"com.example.Notes": " My notes "},
               "isTopBarHidingEnabled": True, "showInactiveApps": False,
               "statusIconName": "tray.full.fill", "hotKeyEnabled": False,
               "densityMode": "compact", "language": "de", "autoCheckUpdates": True,
               "updateFeedURL": "https://updates.example.com/api/update"}
    write(p, "current.json", json.dumps(current, indent=2, sort_keys=True))
    write(p, "older-fields.json", json.dumps({
        "placements": {"com.example.Notes": "pinnedTopBar"}, "statusIconName": "switch.2",
        "updateFeedURL": "https://updates.vantrel.app/api/update"}))
    write(p, "nulls.json", json.dumps({k: None for k in current}))
    write(p, "bad-placement.json", json.dumps({"placements": {"a": "floating"}}))
    write(p, "tolerated.json", json.dumps({"language": "tlh", "autoCheckUpdates": "yes",
                                           "updateFeedURL": 7, "sortOrders": {"a": 1.5e3}}))
    write(p, "empty-object.json", "{}")
    write(p, "not-an-object.json", "[1, 2]")
    write(p, "truncated.json", json.dumps(current)[:60])
    write(p, "nested.json", json.dumps(dict(current, extra=nested(15))))
    write(p, "nested-too-deep.json", json.dumps(dict(current, extra=nested(16))))


def manifests():
    p = "ReleaseManifest"
    full = {"version": "2.1.0-beta.2", "tag": "v2.1.0-beta.2", "publishedAt": "2026-01-02T03:04:05Z",
            "notes": "Fixes.\n", "downloadURL": "https://example.com/Pellora-2.1.0.zip",
            "sha256": "ab" * 32, "sizeBytes": 123456, "minimumSystemVersion": "26.0"}
    write(p, "full", "1.4.0\n" + json.dumps(full))
    write(p, "minimal", "v2.0\n" + json.dumps({"version": "2.0", "tag": "v2.0",
                                               "downloadURL": "https://example.com/a.zip"}))
    write(p, "nulls", "2.0.0\n" + json.dumps(dict(full, notes=None, sha256=None, sizeBytes=None)))
    write(p, "plain-http", "1.0\n" + json.dumps(dict(full, downloadURL="http://example.com/a.zip")))
    write(p, "bad-version", "1.0\n" + json.dumps(dict(full, version="two")))
    write(p, "wrong-types", "x\n" + json.dumps(dict(full, sizeBytes="big", tag=3)))
    write(p, "not-json", "1.0\n<html>502</html>")
    write(p, "signed", "1.4.0\n" + json.dumps(dict(full, signature="c2ln" * 21 + "bg==")))
    write(p, "partial-digest", "1.4.0\n" + json.dumps(dict(full, sha256="sha256:")))


def versions():
    for i, text in enumerate(["1.4", "v1.4.0", " 1.4.0-beta.2 \n1.4.0-beta.10", "1.4.0\n1.4",
                              "1.2.3.4", "01.002.3", "1.0.0-rc.1\n1.0.0", "-1.0",
                              "9223372036854775807.0.0\n9223372036854775808.0", "1..2", "V2",
                              "1.0.0-\n1.0.0-Beta"]):
        write("SemanticVersion", "version-%02d" % i, text)


def bundles():
    p = "BundleInfo"
    plist_pair(p, "app", {"CFBundleIdentifier": "com.quorlin.Pellora", "CFBundleName": "Pellora",
                          "CFBundleDisplayName": "Pellora", "CFBundleExecutable": "Pellora",
                          "CFBundleShortVersionString": "1.0.0", "CFBundleIconFile": "AppIcon",
                          "LSUIElement": True})
    plist_pair(p, "icon-with-extension", {"CFBundleIconFile": "Fuzz.png", "CFBundleName": 3})
    plist_pair(p, "icon-escapes", {"CFBundleIconFile": "../Info.plist"})
    plist_pair(p, "icon-folder", {"CFBundleIconFile": "../Resources/icon"})
    plist_pair(p, "not-a-dictionary", ["CFBundleIdentifier"])
    plist_pair(p, "nested", {"CFBundleIdentifier": "com.quorlin.Pellora", "Nested": nested(255)})
    write(p, "empty", b"")


def zip_with(entries, name):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for path, data, mode in entries:
            info = zipfile.ZipInfo(path)
            info.create_system = 3
            info.external_attr = mode << 16
            archive.writestr(info, data)
    write("ZipExtractor", name, buffer.getvalue())


def zips():
    regular = stat.S_IFREG | 0o644
    folder = stat.S_IFDIR | 0o755
    link = stat.S_IFLNK | 0o777
    app = [("Pellora.app/", b"", folder), ("Pellora.app/Contents/", b"", folder),
           ("Pellora.app/Contents/Info.plist", b"<plist/>", regular),
           ("Pellora.app/Contents/MacOS/Pellora", b"#!/bin/sh\n", stat.S_IFREG | 0o755)]
    zip_with(app, "app.zip")
    zip_with(app + [("Pellora.app/Contents/Current", "MacOS", link)], "inner-link.zip")
    zip_with([("../escaped", b"x", regular)], "dot-dot.zip")
    zip_with([("a/../../escaped", b"x", regular)], "dot-dot-inside.zip")
    zip_with([("/tmp/absolute", b"x", regular)], "absolute.zip")
    zip_with([("out", "../..", link), ("out/escaped", b"x", regular)], "link-then-file.zip")
    zip_with([("abs", "/etc", link)], "absolute-link.zip")
    zip_with([("a/b", "../../x", link)], "link-up.zip")
    zip_with([("loop", "loop", link), ("x", "y", link), ("y", "x", link)], "link-loop.zip")
    zip_with([("fifo", b"", stat.S_IFIFO | 0o644)], "fifo.zip")
    zip_with([("big", b"\0" * 200000, regular)], "compressible.zip")
    zip_with([("ro/", b"", stat.S_IFDIR | 0o000), ("ro/f", b"x", regular)], "locked-folder.zip")


def desktop_entries():
    def entry(languages, text):
        prefix = bytes([len(languages)])
        for language in languages:
            prefix += bytes([len(language)]) + language.encode()
        return prefix + text.encode()
    notes = ("[Desktop Entry]\nType=Application\nName=Notes\nName[de]=Notizen\n"
             "Icon=org.example.Notes\nExec=\"/opt/Example Notes/notes\" %U\n"
             "StartupWMClass=notes\n[Desktop Action new]\nName=New\nExec=notes --new\n")
    write("DesktopEntry", "notes", entry(["de_DE", "de"], notes))
    write("DesktopEntry", "try-exec", entry([], "[Desktop Entry]\nType=Application\n"
                                               "TryExec=/usr/bin/clock\nExec=clock\n"))
    write("DesktopEntry", "hidden", entry(["fr"], "[Desktop Entry]\nType=Application\nHidden=true\n"))
    write("DesktopEntry", "link", entry([], "[Desktop Entry]\nType=Link\nURL=https://example.com\n"))
    write("DesktopEntry", "odd", entry(["x"], "  [Desktop Entry]  \r\n# c\n=\nName[x]=\n"
                                              "Exec=\"unterminated\nType = Application\n"))


def code_seals():
    # The bundle CodeSealFuzzer.cpp writes: these seals match it, or nearly.
    def sha(data):
        return "sha256:" + hashlib.sha256(data).hexdigest()
    files = {"Contents/Info.plist": sha(b"<plist/>"), "Contents/MacOS/Pellora": sha(b"#!/bin/sh\n"),
             "Contents/Current": "link:MacOS"}
    p = "CodeSeal"
    plist_pair(p, "matching", {"files": files})
    plist_pair(p, "changed", {"files": dict(files, **{"Contents/Info.plist": sha(b"x")})})
    plist_pair(p, "missing-file", {"files": dict(files, **{"Contents/Gone": sha(b"")})})
    plist_pair(p, "file-added", {"files": {"Contents/Current": "link:MacOS"}})
    plist_pair(p, "wrong-types", {"files": {"Contents/Info.plist": 1, "Contents/Current": True}})
    plist_pair(p, "no-files", {"rules": {}})


def tray_addresses():
    for i, text in enumerate(["org.kde.StatusNotifierItem-123-1/StatusNotifierItem",
                              ":1.42/org/ayatana/NotificationItem/notes", "/StatusNotifierItem",
                              "org.example.App@/StatusNotifierItem", "org.example.App",
                              " :1.7 ", "1bad.name/x", "org.example//x", "org.example/",
                              "org.example.App/path/", "a", "/", ":1.2@", "org.\u00e9t\u00e9.App"]):
        write("TrayItemAddress", "address-%02d" % i, text)


def tray_seeds():
    # These targets read choices off the bytes; seeds of different lengths and values give the
    # fuzzer a start in every branch.
    for i, seed in enumerate([b"", b"\x05" * 8, bytes(range(256)), b"\x01\x00\x06\x01\x02" * 20,
                              bytes(range(255, -1, -1)) * 2, b"\x03\x10\x11\x00\x00\x00\x02" * 30]):
        write("TrayPropertyDecoding", "choices-%d" % i, seed)
        write("DBusMenuDecoding", "choices-%d" % i, seed[::-1] if i % 2 else seed)


if __name__ == "__main__":
    preferences()
    hints()
    layouts()
    manifests()
    versions()
    bundles()
    zips()
    desktop_entries()
    code_seals()
    tray_addresses()
    tray_seeds()
