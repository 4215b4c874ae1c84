#!/usr/bin/env bash
# Runs every benchmark executable of a build (default build/release) and prints their reports.
# Each suite measures its own reference in the same run, so the ratios it prints compare like
# with like on whatever machine runs them.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build/release}"

shopt -s nullglob
benches=("$BUILD_DIR"/bench/bench_*)
runnable=()
for bench in "${benches[@]}"; do
  [ -f "$bench" ] && [ -x "$bench" ] && runnable+=("$bench")
done
if [ ${#runnable[@]} -eq 0 ]; then
  echo "run-benchmarks: no bench_* executables in $BUILD_DIR/bench (build first: make build)" >&2
  exit 1
fi

# Suites that draw in a window get a virtual display of the game's reference size, so that
# every machine measures the same window.
run_suite() {
  case "$(basename "$1")" in
    bench_game_windowed | bench_game_quality)
      if [ -n "${DISPLAY:-}" ]; then
        "$1"
      elif command -v xvfb-run > /dev/null; then
        xvfb-run -a -s "-screen 0 1080x1920x24" "$1"
      else
        echo "run-benchmarks: $(basename "$1") needs xvfb-run; skipped"
      fi ;;
    *) "$1" --benchmark_counters_tabular=true ;;
  esac
}

failed=()
for bench in "${runnable[@]}"; do
  echo "=== $(basename "$bench")"
  if ! run_suite "$bench"; then
    failed+=("$(basename "$bench")")
  fi
done

echo
echo "run-benchmarks: ran ${#runnable[@]} suite(s), ${#failed[@]} failed${failed:+: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]
