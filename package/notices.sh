#!/usr/bin/env bash
# Writes THIRD_PARTY_NOTICES.txt: every component of others that the package carries, where it is, and its
# licence in full, taken from where the build took the component: Dear ImGui's own LICENSE.txt, the fonts'
# OFL.txt, and for what comes from Debian packages (the header-only libraries qel.exe is built with, and the
# compiler's runtime, linked statically into both executables, whose notices must travel with them) the
# package's copyright file, followed by the full texts it refers to in /usr/share/common-licenses.
#   notices.sh REPOSITORY OUTPUT.txt
set -euo pipefail
root=$1
out=$2
tp="$root/third_party"

deb_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || { echo "notices: package $1 is not installed" >&2; exit 1; }
}
need() {
  [ -f "$1" ] || { echo "notices: $1 is missing (run scripts/setup.sh)" >&2; exit 1; }
}

imgui_version=$(sed -n 's/^#define IMGUI_VERSION *"\(.*\)"/\1/p' "$tp/imgui/imgui.h")
# The fonts' npm package and version, as scripts/setup.sh fetches them.
fonts_package=$(grep -o '@expo-google-fonts/montserrat@[0-9.]*' "$root/scripts/setup.sh" | head -n 1)
# The compiler's runtime: libstdc++ and libgcc come with the cross compiler, the C runtime and winpthreads
# with the MinGW-w64 development files.
gcc_package=g++-mingw-w64-x86-64-posix
crt_package=mingw-w64-x86-64-dev

# name | where in the package | licence | file with the text
components=(
  "Dear ImGui $imgui_version|QelRuzideruz.exe|MIT|$tp/imgui/LICENSE.txt"
  "Montserrat (Regular and Bold), from $fonts_package|assets/Montserrat-Regular.ttf, assets/Montserrat-Bold.ttf (also assets/OFL.txt)|SIL Open Font License 1.1|$tp/fonts/OFL.txt"
  "JSON for Modern C++ (nlohmann/json) $(deb_version nlohmann-json3-dev), Debian package nlohmann-json3-dev|qel.exe|MIT|/usr/share/doc/nlohmann-json3-dev/copyright"
  "CLI11 $(deb_version libcli11-dev), Debian package libcli11-dev|qel.exe|BSD-3-Clause|/usr/share/doc/libcli11-dev/copyright"
  "GCC runtime libraries (libstdc++, libgcc) $(deb_version $gcc_package), Debian package $gcc_package|QelRuzideruz.exe and qel.exe, linked statically|GPL-3.0 with the GCC Runtime Library Exception 3.1|/usr/share/doc/$gcc_package/copyright"
  "MinGW-w64 runtime (C runtime start-up and support code, winpthreads) $(deb_version $crt_package), Debian package $crt_package|QelRuzideruz.exe and qel.exe, linked statically|ZPL-2.1, MIT and others, file by file as listed|/usr/share/doc/$crt_package/copyright"
)

rule='================================================================================'
{
  echo "Third-party components in Qel Free Ruzideruz"
  echo
  echo "QelRuzideruz.exe, qel.exe and the assets folder carry these components of others. Each is listed with"
  echo "where it is and its licence; the full licence texts follow, and after them the full texts of the"
  echo "general licences that the Debian copyright files refer to."
  echo
  n=0
  for c in "${components[@]}"; do
    IFS='|' read -r name where licence _ <<<"$c"
    n=$((n + 1))
    echo "$n. $name"
    echo "   in: $where"
    echo "   licence: $licence"
  done
  n=0
  referenced=()
  for c in "${components[@]}"; do
    IFS='|' read -r name _ _ file <<<"$c"
    need "$file"
    n=$((n + 1))
    echo
    echo "$rule"
    echo "$n. $name"
    echo "   (the text of $(basename "$(dirname "$file")")/$(basename "$file"))"
    echo "$rule"
    echo
    cat "$file"
    # The general licences a Debian copyright file names by path ("... can be found in
    # /usr/share/common-licenses/GPL-3."), each once, with the sentence's full stop left out.
    while read -r path; do
      referenced+=("$(basename "$(readlink -f "${path%.}")")")
    done < <(grep -o '/usr/share/common-licenses/[A-Za-z0-9.+_-]*' "$file" || true)
  done
  for licence in $(printf '%s\n' "${referenced[@]}" | sort -u); do
    file=/usr/share/common-licenses/$licence
    need "$file"
    echo
    echo "$rule"
    echo "$licence (the text of /usr/share/common-licenses/$licence)"
    echo "$rule"
    echo
    cat "$file"
  done
} >"$out"
