#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

BUILD=${QM_BUILD_DIR:-build/test}
JOBS=$(nproc)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# No sound card on a build machine: OpenAL Soft plays into nothing.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# Tests that need a display run on Mesa's software renderer under Xvfb.
SCREEN="-screen 0 1280x1024x24"
CTEST=(ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure --timeout 300)
status=0
xvfb-run -a -s "$SCREEN" "${CTEST[@]}" -LE display || status=1

# Mesa's software driver keeps 128 bytes from its one-time set-up and is
# unloaded before LeakSanitizer looks, so the suppressions cannot name it and
# some machines report a leak. Preloaded, it stays loaded to the end: only
# for the display tests, and only when it is there.
# The vendor libraries that libglvnd opens and closes again hold such
# allocations too: they are kept loaded the same way.
DRIVER=$(ls /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so /usr/lib64/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)
DISPLAY_ENV=()
if [[ -n $DRIVER ]]; then
  PRELOAD=$DRIVER
  for lib in libGLX_mesa.so.0 libEGL_mesa.so.0; do
    found=$(ls "$(dirname "$(dirname "$DRIVER")")/$lib" 2>/dev/null || true)
    [[ -n $found ]] && PRELOAD="$PRELOAD:$found"
  done
  DISPLAY_ENV=(env "LD_PRELOAD=$PRELOAD" "ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0")
else
  echo "test: no swrast_dri.so found; display tests run without it preloaded" >&2
fi
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT
xvfb-run -a -s "$SCREEN" "${DISPLAY_ENV[@]}" "${CTEST[@]}" -L display 2>&1 | tee "$LOG" || status=1
# CI (QM_REQUIRE_DISPLAY=1): a display test that skipped itself did not run,
# and a green run must mean that every one of them did.
if [[ ${QM_REQUIRE_DISPLAY:-0} == 1 ]] && grep -q -e '(Skipped)' -e 'No tests were found' "$LOG"; then
  echo "test: display tests were skipped (no usable Xvfb?): failing" >&2
  status=1
fi
exit $status
