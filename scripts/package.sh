#!/usr/bin/env bash
# Builds the release package: the windows preset's QelRuzideruz.exe and qel.exe (a Release build), put in
# place with their assets by `cmake --install`, a short README for users and the third-party notices, in
# build/package/QelRuzideruz-VERSION-win-x64.zip, with SHA256SUMS beside it and, given the two URLs, the
# winget manifests in build/package/manifests/. The same source gives the same bytes, in any folder and at
# any time (README.md, "Download and verify").
#   bash scripts/package.sh [--publisher-url URL --download-url URL] [--license TEXT]
# --publisher-url  the project's home page, for the manifests' PublisherUrl and PackageUrl
# --download-url   where the zip will be downloaded from, for the installer manifest's InstallerUrl
# --license        the manifests' License field (default: Proprietary)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

usage() {
  echo "usage: bash scripts/package.sh [--publisher-url URL --download-url URL] [--license TEXT]" >&2
  exit 2
}
publisher_url=""
download_url=""
license=Proprietary
while [ $# -gt 0 ]; do
  case $1 in
    --publisher-url) [ $# -ge 2 ] || usage; publisher_url=$2; shift 2 ;;
    --download-url) [ $# -ge 2 ] || usage; download_url=$2; shift 2 ;;
    --license) [ $# -ge 2 ] || usage; license=$2; shift 2 ;;
    *) usage ;;
  esac
done
# A winget URL is http or https, at most 2048 characters, and (here) without blanks or quotes.
for url in "$publisher_url" "$download_url"; do
  if [ -n "$url" ] && ! [[ "$url" =~ ^[Hh][Tt][Tt][Pp][Ss]?://[^[:space:]\'\"]+$ && ${#url} -le 2048 ]]; then
    echo "package: not an http(s) URL: $url" >&2
    exit 2
  fi
done
if [ ${#license} -lt 3 ] || [ ${#license} -gt 512 ]; then
  echo "package: a winget License is 3 to 512 characters long" >&2
  exit 2
fi
if { [ -n "$publisher_url" ] && [ -z "$download_url" ]; } || { [ -z "$publisher_url" ] && [ -n "$download_url" ]; }; then
  echo "package: the manifests need both --publisher-url and --download-url" >&2
  exit 2
fi

bash scripts/setup.sh

# The version the executables' version resources carry.
version=$(sed -n 's/^#define QEL_VERSION_TEXT "\(.*\)"$/\1/p' src/base/version.h)
[ -n "$version" ] || { echo "package: no QEL_VERSION_TEXT in src/base/version.h" >&2; exit 1; }

# The windows preset as the test command builds it: configured once, then only the two executables (and their
# assets) brought up to date, so a package made after the tests holds the very files the tests ran.
build=build/windows
if [ ! -f "$build/build.ninja" ]; then
  cmake --preset windows >/dev/null
fi
cmake --build --preset windows --target QelRuzideruz qel qel_assets

out=build/package
stage=$out/stage
name=QelRuzideruz-$version-win-x64
rm -rf "$stage" "$out/manifests"
rm -f "$out"/QelRuzideruz-*-win-x64.zip "$out/SHA256SUMS"
mkdir -p "$stage"
cmake --install "$build" --prefix "$stage" --component package >/dev/null
# Text for Windows readers: CRLF line ends.
sed 's/$/\r/' package/README.txt >"$stage/README.txt"
bash package/notices.sh "$root" "$stage/notices.txt"
sed 's/$/\r/' "$stage/notices.txt" >"$stage/THIRD_PARTY_NOTICES.txt"
rm "$stage/notices.txt"

python3 package/zip.py "$out/$name.zip" "$stage"
(cd "$out" && sha256sum "$name.zip" >SHA256SUMS)

# The earliest Windows the program runs on (README.md, "Download and verify").
minimum_os=10.0.17763.0
if [ -n "$download_url" ]; then
  bash package/manifests.sh "$out/manifests" "$version" "$out/$name.zip" "$publisher_url" "$download_url" \
    "$minimum_os" "$license"
else
  echo "package: no manifests written (give --publisher-url and --download-url for them)" >&2
fi

rm -rf "$stage"
echo "package: $out/$name.zip"
cat "$out/SHA256SUMS"
