#!/usr/bin/env bash
# check-metadata.sh DESKTOP METAINFO ICON_THEME SIZE...: fails unless the desktop entry and the
# metainfo pass the desktop's validators and the theme holds the icon at every size, that big.
set -euo pipefail
desktop="$1" metainfo="$2" theme="$3"
shift 3

desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
id="$(basename "$desktop" .desktop)"
for size in "$@"; do
  icon="$theme/${size}x${size}/apps/$id.png"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
    echo "$icon is ${width}x${height}, not ${size}x${size}" >&2
    exit 1
  fi
done
echo "desktop entry, metainfo and $# icon sizes are valid"
