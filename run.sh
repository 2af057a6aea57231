#!/usr/bin/env bash
# Builds a release build and starts the game: a window where there is a display, otherwise the
# headless demo. Extra arguments go to the game (for example ./run.sh --autoplay).
set -euo pipefail
cd "$(dirname "$0")"

./tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBEADLOOM_TESTS=OFF -DBEADLOOM_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/beadloom "$@"
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the headless demo."
exec ./build/beadloom --headless --autoplay --levels 3 --report - "$@"
