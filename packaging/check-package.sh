#!/usr/bin/env bash
# check-package.sh BUILD_DIR ICON_SIZE...: builds the Debian package from BUILD_DIR with CPack
# into a scratch folder and fails unless it installs every file a desktop needs, the program
# starts from `/usr/bin/pellora`, dpkg-shlibdeps found the libraries, and the packaged desktop
# entry, metainfo and icons pass check-metadata.sh.
set -euo pipefail
build="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
package="$(ls "$scratch"/pellora_*_amd64.deb)"
echo "built $(basename "$package")"

id=com.quorlin.Pellora
bundle=usr/lib/pellora/Pellora.app
expected=(
  "$bundle/Contents/MacOS/Pellora"
  "$bundle/Contents/MacOS/pellora-open"
  "$bundle/Contents/Info.plist"
  usr/bin/pellora
  usr/bin/pellora-inspect
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
)
for size in "$@"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
dpkg-deb -x "$package" "$scratch/root"
missing=0
for file in "${expected[@]}"; do
  if [ ! -e "$scratch/root/$file" ]; then
    echo "the package lacks /$file" >&2
    missing=1
  fi
done
[ "$missing" = 0 ]

# The link must lead to the bundle's program, where the program finds its bundle.
[ "$(readlink -f "$scratch/root/usr/bin/pellora")" = "$scratch/root/$bundle/Contents/MacOS/Pellora" ] ||
  { echo "/usr/bin/pellora does not lead to the bundle's program" >&2; exit 1; }
grep -q PelloraInstalledByPackageManager "$scratch/root/$bundle/Contents/Info.plist" ||
  { echo "the packaged Info.plist does not leave updates to the package manager" >&2; exit 1; }

depends="$(dpkg-deb -f "$package" Depends)"
for needed in libqt6widgets6 libqt6dbus6 qt6-qpa-plugins; do
  case "$depends" in
    *"$needed"*) ;;
    *) echo "Depends lacks $needed: $depends" >&2; exit 1 ;;
  esac
done

share="$scratch/root/usr/share"
"$here/check-metadata.sh" "$share/applications/$id.desktop" "$share/metainfo/$id.metainfo.xml" \
  "$share/icons/hicolor" "$@"
