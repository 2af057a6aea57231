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

# No display. Options that choose their own way of running (or only print) go through as given;
# options that need rendering run offscreen.
wants_render=0
for arg in "$@"; do
  case "$arg" in
    --headless | --offscreen | --help | -h | --check-content) exec ./build/beadloom "$@" ;;
    --screenshot | --screenshot-every) wants_render=1 ;;
  esac
done
if [ "$wants_render" = 1 ]; then
  exec ./build/beadloom --offscreen "$@"
fi
# The demo plays in a fresh folder, never in the player's real one (a --data-dir given after
# ./run.sh still wins: the last one counts).
demo_data="$(mktemp -d)"
trap 'rm -rf "$demo_data"' EXIT
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the headless demo."
./build/beadloom --headless --autoplay --levels 3 --report - --data-dir "$demo_data" "$@"
