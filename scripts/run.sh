#!/usr/bin/env bash
# Sets everything up, builds the product and runs it from its bundle on this desktop.
#   ./scripts/run.sh           the application, in the foreground (Ctrl+C ends it)
#   ./scripts/run.sh inspect   the support tool on this user's own files
#   without a desktop session: the sample screens rendered into ./screenshots
set -euo pipefail
invoked_from="$PWD"
cd "$(dirname "$0")/.."

./scripts/setup.sh
# Qt draws on the desktop session; without one the scripts' default is the offscreen platform.
if [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if [ -n "${DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=xcb
  elif [ -n "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=wayland
  fi
fi
source scripts/environment.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

if [ "${1:-}" = "inspect" ]; then
  inspect=build/release/tools/pellora-inspect
  echo "== Menu bar items the system remembers"
  "$inspect" menubar-entries
  echo "== Layout in effect"
  "$inspect" layout
  echo "== Items as Pellora lists them"
  "$inspect" items
  exit 0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec scripts/export-screenshots.sh "$invoked_from/screenshots"
fi

echo "Pellora is running: open the panel with Alt+Super+B or its tray icon; Ctrl+C quits."
exec build/release/Pellora.app/Contents/MacOS/Pellora
