#!/usr/bin/env bash
# Builds everything and runs every test: the Windows build (its tests under Wine in a throwaway prefix,
# made by the test run itself), the native build under AddressSanitizer and UndefinedBehaviorSanitizer, the
# native build under ThreadSanitizer, the fuzz targets of the readers (clang and libFuzzer, a bounded number
# of inputs each), and the benchmarks (built, not run: they measure, they do not judge).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

jobs=$(nproc)
started=$SECONDS
failed=0
summary=()

for preset in windows native native-tsan fuzz; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: test"
  # Under Wine and Xvfb an end-to-end script can meet a display that is not ready for its keys; a test that
  # fails is run once more, and a fault fails both times under its own name.
  repeat=()
  if [ "$preset" = windows ]; then repeat=(--repeat until-pass:2); fi
  if ctest --preset "$preset" -j "$jobs" "${repeat[@]}"; then
    summary+=("$preset: passed")
  else
    summary+=("$preset: FAILED")
    failed=1
  fi
done

if [ -f bench/CMakeLists.txt ]; then
  echo "=== bench: configure and build"
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "$jobs"
fi

echo "=== summary ($((SECONDS - started)) s)"
printf '%s\n' "${summary[@]}"
exit $failed
