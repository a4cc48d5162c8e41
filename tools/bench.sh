#!/usr/bin/env bash
# Builds the benchmarks in a release tree of their own (build/bench), runs
# them under xvfb-run on Mesa's software renderer and prints one table of
# figure, goal and measure with the machine named; the table is also written
# to docs/benchmarks.md. About five minutes on an idle 8-core machine, once
# built.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${QM_BENCH_JOBS:-6}"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=ON >/dev/null
cmake --build build/bench -j "$jobs" --target quillmarch bench_mission bench_screens bench_startup bench_idle_bare
exec xvfb-run -a -s "-screen 0 1024x768x24" \
  env ALSOFT_DRIVERS=null python3 bench/benchTable.py build/bench --markdown docs/benchmarks.md
