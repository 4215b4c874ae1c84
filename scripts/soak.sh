#!/usr/bin/env bash
# The long reliability runs that `make test` cannot afford:
#  1. the kill test with SOAK_KILLS kills (default 1000) against the release binary;
#  2. the built-in player through every level for SOAK_SEEDS seeds (default 20, 600 levels)
#     under AddressSanitizer + UndefinedBehaviorSanitizer, SOAK_JOBS seeds at a time. A lost
#     level does not end a seed: the player goes on from the next one.
# Reports the kills, the levels played and won, and every finding (a sanitizer report, a crash
# or a hang); exits non-zero when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."
KILLS="${SOAK_KILLS:-1000}"
SEEDS="${SOAK_SEEDS:-20}"
JOBS="${SOAK_JOBS:-2}"
LEVELS=30
RINGTOSS=build/asan-ubsan/app/ringtoss
WORK=build/soak
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

rm -rf "$WORK" && mkdir -p "$WORK"
findings=0

echo "=== kill test, $KILLS kills"
if WRT_KILLS="$KILLS" build/release/tests/e2e/kill/e2e_kill_tests >"$WORK/kill.log" 2>&1; then
  grep -E '^[0-9]+ kills' "$WORK/kill.log"
else
  findings=$((findings + 1))
  tail -40 "$WORK/kill.log"
  echo "FINDING: the kill test failed (log in $WORK/kill.log)"
fi

# One seed through every level; writes <seed>/summary: played won findings.
play_seed() {
  local seed=$1 dir="$WORK/seed-$1" first=1 run=0 played=0 won=0 found=0
  mkdir -p "$dir"
  while [ "$first" -le "$LEVELS" ]; do
    run=$((run + 1))
    timeout 1800 "$RINGTOSS" --headless --autoplay --seed "$seed" --levels "$first-$LEVELS" \
      --data-dir "$dir/data" --report "$dir/report-$run.json" >"$dir/out-$run.txt" 2>"$dir/err-$run.txt"
    local status=$?
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$dir/err-$run.txt" ||
       [ "$status" -gt 1 ] || [ ! -f "$dir/report-$run.json" ]; then
      found=$((found + 1))
      echo "FINDING: seed $seed from level $first: exit $status, see $dir/err-$run.txt"
      break
    fi
    read -r p w last < <(python3 -c 'import json, sys
levels = json.load(open(sys.argv[1]))["levels"]
print(len(levels), sum(l["won"] for l in levels), levels[-1]["level"] if levels else 0)' \
      "$dir/report-$run.json")
    played=$((played + p))
    won=$((won + w))
    [ "$p" -eq 0 ] && break
    first=$((last + 1))
  done
  echo "$played $won $found" >"$dir/summary"
}

echo "=== autoplay, $SEEDS seeds x $LEVELS levels under the sanitizers, $JOBS at a time"
for seed in $(seq 1 "$SEEDS"); do
  play_seed "$seed" &
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
    wait -n
  done
done
wait

played=0 won=0
for summary in "$WORK"/seed-*/summary; do
  read -r p w f <"$summary"
  played=$((played + p))
  won=$((won + w))
  findings=$((findings + f))
done
echo
echo "soak: $KILLS kills; $played levels played, $won won, over $SEEDS seeds; $findings findings"
[ "$findings" -eq 0 ]
