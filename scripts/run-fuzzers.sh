#!/usr/bin/env bash
# Builds every fuzz_* target with clang's libFuzzer (plus AddressSanitizer and UBSan) in
# build/fuzz and runs each for a bounded time. FUZZ_SECONDS sets the time per target (default
# 20). A target's seed corpus, when fuzz/corpus/<target>/ exists, is copied, never changed.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build/fuzz
SECONDS_PER_TARGET="${FUZZ_SECONDS:-20}"
JOBS="${JOBS:-$(nproc)}"

if ! cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DWRT_FUZZ=ON -DWRT_SANITIZE=ON \
     >/dev/null; then
  echo "run-fuzzers: configuring $BUILD_DIR failed" >&2
  exit 1
fi

shopt -s nullglob
targets=()
for source in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzzers: no fuzz targets in fuzz/" >&2
  exit 1
fi
if ! cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}"; then
  echo "run-fuzzers: building the fuzz targets failed" >&2
  exit 1
fi

summary=()
failures=0
for target in "${targets[@]}"; do
  work="$BUILD_DIR/fuzz-work/$target"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "fuzz/corpus/$target" ]; then
    cp -r "fuzz/corpus/$target/." "$work/corpus/"
  fi
  echo "=== $target (${SECONDS_PER_TARGET}s)"
  if "$BUILD_DIR/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" \
       -artifact_prefix="$work/artifacts/" "$work/corpus" 2>"$work/fuzz.log"; then
    runs=$(grep -oE '#[0-9]+' "$work/fuzz.log" | tail -1)
    summary+=("ok     $target (${runs:-#?} runs)")
  else
    failures=$((failures + 1))
    tail -30 "$work/fuzz.log"
    summary+=("FAILED $target (crash input in $work/artifacts/, log in $work/fuzz.log)")
  fi
done

echo
echo "run-fuzzers summary:"
printf '  %s\n' "${summary[@]}"
[ "$failures" -eq 0 ]
