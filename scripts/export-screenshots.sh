#!/usr/bin/env bash
# Renders the sample screens and the application icon into a folder: what the run command does
# on a machine with no desktop session, where the menu bar application has nowhere to appear.
#   scripts/export-screenshots.sh [FOLDER [PROGRAM]]
# FOLDER defaults to ./screenshots (from the current directory), PROGRAM to the release build of
# the application. Expects the program to be built already.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-screenshots}"
program="${2:-$root/build/release/Pellora.app/Contents/MacOS/Pellora}"

source "$root/scripts/environment.sh"

if [ ! -x "$program" ]; then
  echo "Cannot export screenshots: $program is not built." >&2
  exit 1
fi
"$program" --export-screenshots "$folder"

folder="$(cd "$folder" && pwd)"
echo "No desktop session: the screenshots are in $folder"
for image in app-icon.png shot-panel-zh.png shot-panel-bento.png shot-panel-en.png \
  shot-kanban-zh.png; do
  echo "  $folder/$image"
done
