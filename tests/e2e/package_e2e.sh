#!/usr/bin/env bash
# The release package as a user gets it: the zip unpacked into a folder whose path has blanks, an é and a
# letter outside the ANSI code page (an Ω, as a user's name in another script puts into winget's folder).
# Started from there, the program finds its assets (the logo in the title bar, the Montserrat fonts: the
# footer's line is as wide as Montserrat draws it) and shows its version in the footer; qel.exe --version
# prints the same version, which is also the winget manifests' PackageVersion.
#   package_e2e.sh PROGRAM.exe WINEPREFIX     (QEL_PACKAGE_DIR: build/package, set by CTest)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_session.sh" "$1" "$2"
package_dir=${QEL_PACKAGE_DIR:?the package folder (build/package) is set by CTest}
text_extent=${QEL_TEXT_EXTENT:?the text-extent probe (qel_text_extent.exe) is set by CTest}

version=$(sed -n 's/^#define QEL_VERSION_TEXT "\(.*\)"$/\1/p' "$e2e_root/src/base/version.h")
zip="$package_dir/QelRuzideruz-$version-win-x64.zip"
[ -f "$zip" ] || { echo "FAIL: no package $zip (scripts/package.sh makes it)" >&2; exit 1; }

unpacked_root="$WINEPREFIX/drive_c/Téléchargements"
folder="$unpacked_root/Qel Ruzideruz é Ω"
trap 'rm -rf "$unpacked_root"; cleanup' EXIT
rm -rf "$unpacked_root"
mkdir -p "$folder"
python3 -m zipfile -e "$zip" "$folder"
program="$folder/QelRuzideruz.exe"
unpacked() { [ -f "$program" ] && [ -f "$folder/qel.exe" ] && [ -f "$folder/assets/Montserrat-Regular.ttf" ]; }
check "the zip unpacks into a folder named with blanks, é and Ω" unpacked

# The version three ways: qel.exe, the installer manifest, the window's footer (below).
qel_version=$(wine "$folder/qel.exe" --version 2>/dev/null | tr -d '\r')
check "qel.exe --version from the package prints \"qel $version\" (got \"$qel_version\")" [ "$qel_version" = "qel $version" ]
manifest_version=$(sed -n "s/^PackageVersion: '\(.*\)'$/\1/p" "$package_dir"/manifests/*.installer.yaml)
check "the installer manifest's PackageVersion is $version (got \"$manifest_version\")" [ "$manifest_version" = "$version" ]

mark_whats_new_seen
wine "$program" >/dev/null 2>&1 &
app_pid=$!
geometry=$(wait_for_window "Qel Free Ruzideruz" 90 "$app_pid") || { echo "FAIL: no window appeared" >&2; exit 1; }
IFS='x+' read -r _ _ x0 y0 <<<"$geometry"
faded_in() {
  local found alpha
  read -r found _ _ _ _ _ _ alpha _ <<<"$(run_probe)" || true
  [ "${found:-}" = found ] && [ "${alpha:-}" = 255 ]
}
check "the window of the unpacked program is shown and faded in" eventually 30 faded_in

shot="$shots/package_e2e.png"
logo_drawn() {
  screenshot "$shot"
  [ "$(count_near "$shot" $((x0 + 20)) $((y0 + 5)) 38 38 70 85 255 40)" -gt 60 ]
}
check "the logo from the package's assets is in the title bar" eventually 30 logo_drawn

# The footer's text starts at x 20, in the body font (15 px): as wide as Montserrat draws
# "QEL RUZIDERUZ   v<version>", which the library's built-in font (the fallback when the fonts cannot be
# read) or any other version would not be.
# (The probe takes its font by a narrow path, so it reads the build's copy, which is the package's.)
footer="QEL RUZIDERUZ   v$version"
font="$(dirname "$exe")/assets/Montserrat-Regular.ttf"
check "the package's Montserrat-Regular.ttf is the build's" cmp -s "$font" "$folder/assets/Montserrat-Regular.ttf"
read -r ink_left ink_right <<<"$(wine "$text_extent" "$(winepath -w "$font")" 15 "$footer" 2>/dev/null | tr -d '\r')"
mapfile -t runs < <(bright_columns "$shot" "$x0" $((y0 + 968)) 400 18)
read -r from _ <<<"${runs[0]:-0 0}"
read -r _ to <<<"${runs[-1]:-0 0}"
footer_width=$((to - from + 1))
expected_width=$(awk -v l="${ink_left:-0}" -v r="${ink_right:-0}" 'BEGIN { printf "%d", r - l + 0.5 }')
fits() { awk -v a="$footer_width" -v b="$expected_width" 'BEGIN { d = a - b; exit !(b > 100 && d <= 3 && d >= -3) }'; }
check "the footer reads \"$footer\" in Montserrat ($footer_width px drawn, $expected_width px expected)" fits
starts_at_20() { [ "$from" -ge 18 ] && [ "$from" -le 23 ]; }
check "the footer starts at x 20 (found $from)" starts_at_20

kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
[ "$failures" -eq 0 ]
