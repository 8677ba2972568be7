#!/usr/bin/env bash
# Builds the fuzz preset and runs fuzz targets over their corpora.
#   bash scripts/fuzz.sh                 every target, 20 s each (the test command's run)
#   bash scripts/fuzz.sh url 600         one target (fuzz/<target>.cpp) for 600 s
#   bash scripts/fuzz.sh all 600         every target for 600 s
# Fails on any crash, leak, hang or sanitizer report. What a run learns goes to
# build/fuzz/work/<target>/ (the repository's corpus is only read); a failing
# input is written to build/fuzz/artifacts/<target>/ and belongs in
# fuzz/corpus/<target>/ once its fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

which=${1:-all}
seconds=${2:-20}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

out=build/fuzz
if [ "$which" = all ]; then
  targets=()
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
else
  targets=("$which")
fi

run_one() {
  local t=$1
  mkdir -p "$out/work/$t" "$out/artifacts/$t" "$out/logs"
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$t/" "$out/work/$t" "fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1
}

# Half the cores at a time: each target is one thread.
parallel=${FUZZ_PARALLEL:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  ( status=0; run_one "$t" || status=$?; echo "$status" >"$out/logs/$t.status" ) &
done
wait

passed=0
failed=0
for t in "${targets[@]}"; do
  log=$out/logs/$t.log
  status=$(cat "$out/logs/$t.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "fuzz $t: ok, ${runs:-?} runs, $cov"
  else
    failed=$((failed + 1))
    echo "fuzz $t: FAILED (exit $status), see $log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)|ALARM|deadly signal' "$log" | head -5 || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
