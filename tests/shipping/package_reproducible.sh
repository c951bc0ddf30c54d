#!/usr/bin/env bash
# Anyone can rebuild the release package and get the same bytes: the source tree (third_party/ included, as
# scripts/setup.sh left it, and no build/) is copied into another folder, and scripts/package.sh runs there
# from scratch, later than the package beside this tree was made and without the compiler cache, which would
# hand back this tree's objects. The zip, SHA256SUMS and the manifests must be byte for byte the same. When
# they are not, the entries that differ are named, and for an executable the headers that differ are shown.
#   package_reproducible.sh REPOSITORY PUBLISHER-URL DOWNLOAD-URL
set -euo pipefail
root=$1
publisher_url=$2
download_url=$3
first=$root/build/package
[ -f "$first/SHA256SUMS" ] || { echo "FAIL: no package in $first (scripts/package.sh makes it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-second-checkout.XXXXXX")
trap 'rm -rf "$work"' EXIT
clone=$work/elsewhere/QelRuzideruz-source
mkdir -p "$clone"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$clone" -xf -

echo "first package: its executables linked $(date -r "$root/build/windows/QelRuzideruz.exe" '+%F %T'), in $root"
echo "second package: built from $(date '+%F %T') on, in $clone"
(
  cd "$clone"
  unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
  export CCACHE_DISABLE=1
  bash scripts/package.sh --publisher-url "$publisher_url" --download-url "$download_url"
) >"$work/second.log" 2>&1 || { cat "$work/second.log" >&2; echo "FAIL: the second package could not be made" >&2; exit 1; }
second=$clone/build/package

failures=0
if cmp -s "$first/SHA256SUMS" "$second/SHA256SUMS"; then
  echo "ok: the same SHA256SUMS: $(cat "$second/SHA256SUMS")"
else
  failures=$((failures + 1))
  echo "FAIL: the zips differ" >&2
  diff "$first/SHA256SUMS" "$second/SHA256SUMS" >&2 || true
  zip=$(awk '{ print $2 }' "$first/SHA256SUMS")
  python3 -m zipfile -e "$first/$zip" "$work/one"
  python3 -m zipfile -e "$second/$zip" "$work/two"
  for file in $(cd "$work/one" && find . -type f | sort); do
    if ! cmp -s "$work/one/$file" "$work/two/$file"; then
      echo "  differs: $file ($(cmp -l "$work/one/$file" "$work/two/$file" 2>/dev/null | wc -l) bytes)" >&2
      if [[ $file == *.exe ]]; then
        diff <(x86_64-w64-mingw32-objdump -p "$work/one/$file") <(x86_64-w64-mingw32-objdump -p "$work/two/$file") |
          head -n 20 >&2 || true
      fi
    fi
  done
fi
if diff -r "$first/manifests" "$second/manifests" >&2; then
  echo "ok: the same winget manifests"
else
  failures=$((failures + 1))
  echo "FAIL: the manifests differ" >&2
fi
[ "$failures" -eq 0 ]
