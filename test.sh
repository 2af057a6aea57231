#!/usr/bin/env bash
# Builds from scratch and runs every test. `./test.sh --sanitize` does the same under ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")"

mode=release
for arg in "$@"; do
  case "$arg" in
    --sanitize) mode=sanitize ;;
    *) echo "usage: ./test.sh [--sanitize]" >&2; exit 2 ;;
  esac
done

./tools/deps.sh

jobs=$(nproc)
if [ "$mode" = sanitize ]; then
  dir=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DBEADLOOM_SANITIZE=ON -DBEADLOOM_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=build-test
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

# Where the machine has a compiler cache, the build from scratch reuses what an identical compile
# already produced (the same objects, only sooner).
if command -v ccache >/dev/null 2>&1; then
  flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

rm -rf "$dir"
cmake -S . -B "$dir" -G Ninja -DBEADLOOM_WERROR=ON "${flags[@]}"
cmake --build "$dir" -j "$jobs"
cd "$dir"
export MESA_GLES_VERSION_OVERRIDE=3.0
if [ "$mode" = sanitize ]; then
  # The GL driver (Mesa, loaded and unloaded at run time) keeps small allocations that the leak
  # checker reports without symbols, so the GL tests run without it; everything else is checked.
  # The "long" test (every shipped level played once, about 30 s in the release pass) takes
  # minutes under the sanitizers; the release pass runs it, this one skips it (run it with
  # `ctest -L long` in build-sanitize).
  status=0
  ctest --output-on-failure -j "$jobs" --timeout 900 -LE 'gui|long' || status=$?
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --output-on-failure -j "$jobs" --timeout 900 -L gui || status=$?
  exit $status
fi
ctest --output-on-failure -j "$jobs" --timeout 600
