#!/usr/bin/env bash
# Compares a figure of the bead benchmark between sets of physics settings on a busy machine:
# each shape runs on a core of its own, the sets take turns run after run (so a spell of load on
# the host falls on all of them), and the smallest value of each set and shape is printed.
#
#   tools/compare_bead_settings.sh [-n runs] [-f figure] [-b binary] 'name=--set a=1 --set b=2' ... -- shape...
#
# A set with nothing after its '=' runs the tuned settings. Figures are the benchmark's counters
# (moving_ms by default; settled2400_ms, rest_ms, ...). Shapes are the benchmark's rows (ball,
# heart, dice, ...); at most one shape per core.
# Example: tools/compare_bead_settings.sh -n 3 'before=--set stickAfterRest=0' 'now=' -- ball dice star
set -euo pipefail

runs=3
figure=moving_ms
binary="$(dirname "$0")/../build/bench/bench_physics_beads"
while getopts "n:f:b:" opt; do
  case "$opt" in
    n) runs=$OPTARG ;;
    f) figure=$OPTARG ;;
    b) binary=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

sets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  sets+=("$1")
  shift
done
[ $# -gt 0 ] && shift
shapes=("$@")
if [ ${#sets[@]} -eq 0 ] || [ ${#shapes[@]} -eq 0 ]; then
  sed -n '2,11p' "$0" >&2
  exit 2
fi
cores=$(nproc)
if [ ${#shapes[@]} -gt "$cores" ]; then
  echo "more shapes (${#shapes[@]}) than cores ($cores)" >&2
  exit 2
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
step=$((cores / ${#shapes[@]}))
core=0
for shape in "${shapes[@]}"; do
  (
    for _ in $(seq "$runs"); do
      for set in "${sets[@]}"; do
        name=${set%%=*}
        # shellcheck disable=SC2086 # the settings are words of their own
        value=$(taskset -c "$core" "$binary" --benchmark_filter="BM_BeadHeap/$shape/" ${set#*=} 2>&1 |
          grep '^BM_' | grep -o "$figure=[0-9.e+-]*[mu]\?" | head -1 | cut -d= -f2)
        echo "$name $shape ${value:-none}"
      done
    done
  ) >"$out/$shape" &
  core=$((core + step))
done
wait
# Smallest value per set and shape; the benchmark prints small values with a milli/micro suffix.
cat "$out"/* | awk '
  function number(v) { if (v ~ /m$/) return substr(v, 1, length(v) - 1) / 1000;
                       if (v ~ /u$/) return substr(v, 1, length(v) - 1) / 1e6; return v + 0 }
  $3 != "none" { k = $1 " " $2; v = number($3); if (!(k in best) || v < best[k]) best[k] = v }
  END { for (k in best) printf "%s %.4g\n", k, best[k] }' | sort
