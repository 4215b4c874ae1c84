#!/usr/bin/env bash
# Builds every fuzz_* target with clang's libFuzzer (plus AddressSanitizer and UBSan) in
# build/fuzz and runs each for a bounded time. FUZZ_SECONDS sets the time per target (default
# 20). Each target starts from seeds taken from the real content (and the packed data the build
# makes of it) plus the hand-made ones in fuzz/corpus/<target>/; both are copied, never changed.
# The summary gives each target's coverage (libFuzzer's "cov", edges reached) at the end.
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
if ! cmake --build "$BUILD_DIR" -j "$JOBS" --target content ringtoss "${targets[@]}"; then
  echo "run-fuzzers: building the fuzz targets failed" >&2
  exit 1
fi

# Copies every file given into the folder, named after its path so that no two collide.
seed_files() {
  local into=$1
  shift
  local file
  for file in "$@"; do
    [ -f "$file" ] && cp "$file" "$into/$(echo "$file" | tr '/ ' '__')"
  done
}

# The real inputs each target's parser meets.
seed_from_content() {
  local target=$1 into=$2 data="$BUILD_DIR/data"
  case "$target" in
    fuzz_archive)
      seed_files "$into" $(ls -S "$data"/assetbundle/* | tail -4) ;;
    fuzz_manifest)
      python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("AssetBundleManifest"))' \
        "$data/assetbundle/assetbundle" >"$into/AssetBundleManifest" ;;
    fuzz_prefab)
      seed_files "$into" $(find content -name '*.prefab') ;;
    fuzz_encode_to_object | fuzz_unicode)
      seed_files "$into" content/Assets/AssetBundles/Config/*.json ;;
    fuzz_level_table)
      seed_files "$into" content/Assets/AssetBundles/Config/GameLevelConfig.json ;;
    fuzz_audio_clip)
      seed_files "$into" $(find content -name '*.wav' -size -64k) $(find content -name '*.ogg' -o -name '*.mp3' | head -2) ;;
    fuzz_script)
      seed_files "$into" tests/e2e/scripts/*.txt ;;
    fuzz_res_file_list | fuzz_http_reply)
      seed_files "$into" "$data/files.txt" ;;
    fuzz_settings_db)
      local run="$BUILD_DIR/fuzz-work/settings-run"
      rm -rf "$run"
      printf 'frames 40\npress endGuideBtn\npress setting_btn\nframes 5\ntap 0.6 0.25\nframes 2\nquit\n' >"$run.txt"
      "$BUILD_DIR/app/ringtoss" --headless --script "$run.txt" --data-dir "$run" >/dev/null 2>&1
      seed_files "$into" "$run/settings.db" ;;
  esac
}

# A prefab nested thousands deep is some hundred kilobytes; the default length would never
# let the prefab target reach one.
extra_options() {
  case "$1" in
    fuzz_prefab) echo "-max_len=1048576" ;;
  esac
}

summary=()
failures=0
for target in "${targets[@]}"; do
  work="$BUILD_DIR/fuzz-work/$target"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "fuzz/corpus/$target" ]; then
    cp -r "fuzz/corpus/$target/." "$work/corpus/"
  fi
  seed_from_content "$target" "$work/corpus"
  echo "=== $target (${SECONDS_PER_TARGET}s)"
  # shellcheck disable=SC2046
  if "$BUILD_DIR/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" $(extra_options "$target") \
       -artifact_prefix="$work/artifacts/" "$work/corpus" 2>"$work/fuzz.log"; then
    runs=$(grep -oE '#[0-9]+' "$work/fuzz.log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+' "$work/fuzz.log" | tail -1)
    summary+=("ok     $target (${runs:-#?} runs, ${cov:-cov: ?})")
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
