#!/usr/bin/env bash
# Installs everything the Windows cross build, the native build and every test need on a fresh Debian 12
# machine, and fetches the third-party sources and fonts into third_party/ (git-ignored).
# Safe to run again: each step checks first and returns at once when its result is already there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tp="$root/third_party"
mkdir -p "$tp"

packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  xvfb xauth libgl1-mesa-dri xdotool xclip x11-utils imagemagick
  googletest libbenchmark-dev cmake ninja-build clang libclang-rt-14-dev valgrind
  nlohmann-json3-dev libcli11-dev
  dpkg-dev ca-certificates
  python3 python3-yaml  # the release package's zip writer, and the check of its winget manifests
  fonts-dejavu-core  # a face with Greek, for the test of names in Greek (Montserrat has none)
  python3  # the folder swapper of the end-to-end race test
)
# npm comes with the machine's Node.js; Debian's own npm package conflicts with it, so only install it when absent.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Dear ImGui 1.90.1 from Debian's source package (trixie). The machines list only bookworm binaries, so a
# private sources list with one deb-src line is used; apt still checks signatures and checksums.
imgui_version=1.90.1
if [ ! -f "$tp/imgui/imgui.h" ]; then
  echo "setup: fetching Dear ImGui $imgui_version source"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  key=$(awk '/^Signed-By:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  # A machine with the older one-line sources list: its first "deb" line names the archive.
  [ -n "$uri" ] || uri=$(awk '$1 == "deb" { o = 0; for (i = 2; i <= NF; i++) {
      if ($i ~ /^\[/) o = 1; if (!o) { print $i; exit } if ($i ~ /\]$/) o = 0 } }' \
    /etc/apt/sources.list 2>/dev/null || true)
  if [ -z "$uri" ]; then
    echo "setup: the apt sources name no Debian archive (no URIs: line, no deb line); the Dear ImGui" >&2
    echo "setup: source package comes from the machine's own Debian archive, so configure apt first." >&2
    exit 1
  fi
  [ -n "$key" ] || key=/usr/share/keyrings/debian-archive-keyring.gpg
  chmod 755 "$work"
  mkdir -p "$work/lists/partial"
  echo "deb-src [signed-by=$key] $uri trixie main" > "$work/sources.list"
  opts=(-o "Dir::Etc::sourcelist=$work/sources.list" -o "Dir::Etc::sourceparts=-" -o "Dir::State::Lists=$work/lists")
  apt-get "${opts[@]}" update -qq
  (cd "$work" && apt-get "${opts[@]}" source --download-only "imgui=$imgui_version+ds-1" >/dev/null)
  orig=$(ls "$work"/imgui_*.orig.tar.* | head -n 1)
  rm -rf "$tp/imgui" && mkdir -p "$tp/imgui"
  tar -xf "$orig" -C "$tp/imgui" --strip-components=1
  rm -rf "$work"
  trap - EXIT
fi

# Montserrat from the npm registry (SIL Open Font License). The package's LICENSE is the MIT licence of its
# own code; the fonts' copyright and the OFL are its LICENSE_FONT, which travels with the fonts as OFL.txt
# (an earlier set-up copied LICENSE there, and is fetched again).
if [ ! -f "$tp/fonts/Montserrat-Regular.ttf" ] || [ ! -f "$tp/fonts/Montserrat-Bold.ttf" ] ||
   ! grep -q 'SIL OPEN FONT LICENSE' "$tp/fonts/OFL.txt" 2>/dev/null; then
  echo "setup: fetching the Montserrat fonts"
  work=$(mktemp -d)
  (cd "$work" && npm pack --silent @expo-google-fonts/montserrat@0.4.2 >/dev/null)
  tar -xzf "$work"/*.tgz -C "$work"
  mkdir -p "$tp/fonts"
  cp "$work/package/400Regular/Montserrat_400Regular.ttf" "$tp/fonts/Montserrat-Regular.ttf"
  cp "$work/package/700Bold/Montserrat_700Bold.ttf" "$tp/fonts/Montserrat-Bold.ttf"
  if ! grep -q 'SIL OPEN FONT LICENSE' "$work/package/LICENSE_FONT" 2>/dev/null; then
    echo "setup: the Montserrat package carries no LICENSE_FONT with the Open Font License" >&2
    exit 1
  fi
  cp "$work/package/LICENSE_FONT" "$tp/fonts/OFL.txt"
  rm -rf "$work"
fi
echo "setup: ready"
