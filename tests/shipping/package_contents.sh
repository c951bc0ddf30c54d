#!/usr/bin/env bash
# The release package that scripts/package.sh wrote from this build: its file list, its entries (fixed order,
# time and modes, nothing of the machine that packed it), executables byte for byte the ones the Windows
# tests ran, with no build folder and no link time in them, notices naming every component of others with
# its licence, SHA256SUMS, and the winget manifests against schema 1.6.0 (checked by winget_manifests.py,
# which must itself notice a damaged manifest).
#   package_contents.sh REPOSITORY BUILD-FOLDER OBJDUMP PUBLISHER-URL DOWNLOAD-URL
set -euo pipefail
root=$1
build=$2
objdump=$3
publisher_url=$4
download_url=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
package=$root/build/package

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}

version=$(sed -n 's/^#define QEL_VERSION_TEXT "\(.*\)"$/\1/p' "$root/src/base/version.h")
zip=$package/QelRuzideruz-$version-win-x64.zip
[ -f "$zip" ] || { echo "FAIL: no package $zip" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The entries: names in order, dates, modes, and any extra field (an owner, access times) as "extra".
python3 - "$zip" >"$work/entries" <<'EOF'
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print(i.filename, '%04d-%02d-%02d %02d:%02d:%02d' % i.date_time, oct(i.external_attr >> 16), i.create_system,
          'extra' if i.extra else 'plain', i.compress_type)
EOF
cat >"$work/expected" <<'EOF'
QelRuzideruz.exe 1980-01-01 00:00:00 0o100755 3 plain 8
README.txt 1980-01-01 00:00:00 0o100644 3 plain 8
THIRD_PARTY_NOTICES.txt 1980-01-01 00:00:00 0o100644 3 plain 8
assets/Montserrat-Bold.ttf 1980-01-01 00:00:00 0o100644 3 plain 8
assets/Montserrat-Regular.ttf 1980-01-01 00:00:00 0o100644 3 plain 8
assets/OFL.txt 1980-01-01 00:00:00 0o100644 3 plain 8
assets/logo.png 1980-01-01 00:00:00 0o100644 3 plain 8
qel.exe 1980-01-01 00:00:00 0o100755 3 plain 8
EOF
check "the zip holds exactly the two executables, README.txt, THIRD_PARTY_NOTICES.txt and assets/, in order,
  each dated 1980-01-01 with a fixed mode and no extra field" diff "$work/expected" "$work/entries"

mkdir "$work/unpacked"
python3 -m zipfile -e "$zip" "$work/unpacked"
u=$work/unpacked
for exe in QelRuzideruz.exe qel.exe; do
  check "$exe is byte for byte the one the Windows tests ran ($build/$exe)" cmp -s "$u/$exe" "$build/$exe"
  # The PE header's time stamp is 0 and no other time stamp (debug directory, resources) holds a time.
  stamps=$("$objdump" -p "$u/$exe" | awk '/^Time\/Date/ { print $2, $3, $4, $5, $6 }')
  check "$exe carries no link time (Time/Date: $stamps)" [ "$stamps" = "Thu Jan 1 00:00:00 1970" ]
  no_build_path() { ! grep -a -q -e "$root" -e "$(dirname "$root")/" -e '/build/windows' -e '/usr/' "$1"; }
  check "$exe names no folder of the machine it was built on" no_build_path "$u/$exe"
done
for asset in logo.png Montserrat-Regular.ttf Montserrat-Bold.ttf OFL.txt; do
  check "assets/$asset is the one beside the tested program" cmp -s "$u/assets/$asset" "$build/assets/$asset"
done
check "assets/OFL.txt is the fonts' SIL Open Font License" grep -q 'SIL OPEN FONT LICENSE Version 1.1' "$u/assets/OFL.txt"

readme=$u/README.txt
crlf() { [ "$(grep -c $'\r$' "$1")" -eq "$(wc -l <"$1")" ]; }
check "README.txt has CRLF line ends" crlf "$readme"
for topic in 'Starting it' 'Undoing a change' 'Where it keeps its data' 'qel.exe' 'docs/managing-many-machines.md'; do
  check "README.txt covers \"$topic\"" grep -q -F "$topic" "$readme"
done

notices=$u/THIRD_PARTY_NOTICES.txt
check "THIRD_PARTY_NOTICES.txt has CRLF line ends" crlf "$notices"
# Each component by name, with a sentence of the licence text it is under.
while IFS='|' read -r component sentence; do
  check "the notices name $component" grep -q -F "$component" "$notices"
  check "  and carry its licence (\"$sentence\")" grep -q -F "$sentence" "$notices"
done <<'EOF'
Dear ImGui|Copyright (c) 2014-2024 Omar Cornut
Montserrat|SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007
nlohmann/json|Copyright: 2013-2022 Niels Lohmann
CLI11|Copyright: 2017-2020 University of Cincinnati
libstdc++|GCC RUNTIME LIBRARY EXCEPTION
libstdc++|                    GNU GENERAL PUBLIC LICENSE
winpthreads|mingw-w64-libraries/winpthreads
MinGW-w64|2. Redistributions in binary form must reproduce the accompanying
EOF
check "the notices carry the GPL version 3 in full" grep -q -F 'Version 3, 29 June 2007' "$notices"

check "SHA256SUMS holds the zip's SHA-256" bash -c "cd '$package' && sha256sum --quiet -c SHA256SUMS"
check "SHA256SUMS names the zip" grep -q -F "  QelRuzideruz-$version-win-x64.zip" "$package/SHA256SUMS"

manifests=$package/manifests
check "the winget manifests fit schema 1.6.0 and this package" \
  python3 "$here/winget_manifests.py" "$manifests" "$zip" "$version" "$publisher_url" "$download_url"

# The checker notices each kind of fault: a damaged copy of the manifests fails it, with a reason (exit 1 and
# a FAIL line, not a crash of the checker).
damaged_fails() {  # damaged_fails SED-SCRIPT FILE-SUFFIX REASON
  local status=0
  rm -rf "$work/damaged"
  cp -r "$manifests" "$work/damaged"
  sed -i "$1" "$work/damaged"/*"$2"
  python3 "$here/winget_manifests.py" "$work/damaged" "$zip" "$version" "$publisher_url" "$download_url" \
    >"$work/damaged.out" 2>&1 || status=$?
  [ "$status" -eq 1 ] && grep '^FAIL: ' "$work/damaged.out" | grep -q -F "$3"
}
while IFS='|' read -r damage suffix reason what; do
  check "the manifest check fails when $what" damaged_fails "$damage" "$suffix" "$reason"
done <<'EOF'
/^  InstallerSha256:/s/: .*/: '0000000000000000000000000000000000000000000000000000000000000000'/|.installer.yaml|is not the zip's SHA-256|the SHA-256 is not the zip's
/^ShortDescription:/d|.locale.en-US.yaml|required field ShortDescription is missing|a required field is missing
s/^PackageVersion: .*/PackageVersion: 'a\/b'/|.installer.yaml|installer.PackageVersion: 'a/b' does not match|a version breaks the pattern
/^ManifestVersion:/s/1.6.0/1.6/|.installer.yaml|is not 1.6.0|the manifest version is not 1.6.0
s/^NestedInstallerType: portable/NestedInstallerType: zip/|.installer.yaml|'zip' is not one of|a word is not one the schema allows
$a Unheard: 1|.installer.yaml|Unheard is not a field of the 1.6.0 schema|a field is not in the schema
s/^  PortableCommandAlias: qel/  PortableCommandAlias: q/|.installer.yaml|NestedInstallerFiles are|qel.exe's command is not qel
s/^MinimumOSVersion: .*/MinimumOSVersion: 10.0.99999.0/|.installer.yaml|MinimumOSVersion: '10.0.99999.0' does not match|MinimumOSVersion is not a version
EOF

[ "$failures" -eq 0 ]
