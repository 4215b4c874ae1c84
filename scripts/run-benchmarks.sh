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

failed=()
for bench in "${runnable[@]}"; do
  echo "=== $(basename "$bench")"
  if ! "$bench" --benchmark_counters_tabular=true; then
    failed+=("$(basename "$bench")")
  fi
done

echo
echo "run-benchmarks: ran ${#runnable[@]} suite(s), ${#failed[@]} failed${failed:+: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]
