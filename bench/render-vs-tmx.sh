#!/usr/bin/env bash
# orv render against the reference tile-map rasterizer (tmxrasterizer, Debian package tiled)
# on the same generated maps and chips: wall time and peak memory of each, one size a line.
#   bench/render-vs-tmx.sh [BUILD_DIR] [SIZES]     e.g. bench/render-vs-tmx.sh build 200,400
# The installation, maps, TMX files and pictures go to a temporary folder that is removed.
# ORV_BENCH_KEEP=1 keeps it; ORV_BENCH_RUNS (default 1) runs each command that often and
# reports the fastest run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SIZES=${2:-200,400,600,999}
RUNS=${ORV_BENCH_RUNS:-1}
ORV="$PWD/$BUILD/src/cli/orv"
command -v tmxrasterizer >/dev/null || { echo "needs tmxrasterizer (apt-get install tiled)"; exit 1; }
[ -x "$ORV" ] || { echo "no $ORV: build first"; exit 1; }
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp}

WORK=$(mktemp -d)
[ "${ORV_BENCH_KEEP:-0}" = 1 ] && echo "files in $WORK" || trap 'rm -rf "$WORK"' EXIT
python3 bench/make_chip_maps.py "$WORK" --genres 4 --chips 64 --sizes "$SIZES"

# Runs the command RUNS times; prints "seconds peak_MB" of the fastest run.
measure() {
  local best="" line
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -v -o "$WORK/time.txt" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    line=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
             for (i = 1; i <= n; i++) s = s * 60 + t[i]; sec = s }
           /Maximum resident set size/ { kb = $2 }
           END { printf "%.2f %.0f\n", sec, kb / 1024 }' "$WORK/time.txt")
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN { split(a, x); split(b, y); exit !(x[1] < y[1]) }'; then
      best=$line
    fi
  done
  echo "$best"
}

printf "%-8s %10s %10s %10s %10s %8s %8s\n" size orv_s tmx_s orv_MB tmx_MB time% mem%
for n in ${SIZES//,/ }; do
  o=$(measure "$ORV" render --src "$WORK/SRC" --mode show -o "$WORK/orv$n.png" "$WORK/map$n.map")
  t=$(measure tmxrasterizer "$WORK/map$n.tmx" "$WORK/tmx$n.png")
  read -r os om <<<"$o"
  read -r ts tm <<<"$t"
  awk -v n="$n" -v os="$os" -v ts="$ts" -v om="$om" -v tm="$tm" 'BEGIN {
    printf "%-8s %10.2f %10.2f %10.0f %10.0f %7.0f%% %7.0f%%\n", n "x" n, os, ts, om, tm,
           100 * os / ts, 100 * om / tm }'
  rm -f "$WORK/orv$n.png" "$WORK/tmx$n.png"
done
