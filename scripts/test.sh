#!/usr/bin/env bash
# Installs what is missing, builds the debug and the sanitizer builds, and runs
# every test of both (unit, integration, e2e under a virtual display); then
# each fuzz target briefly over its corpus, the tests that use threads under
# ThreadSanitizer, and the Windows build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/windows-deps.sh

jobs=$(nproc)
for preset in debug asan tsan windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

status=0
echo "== fuzz: every target for ${FUZZ_SECONDS:-20} s"
bash scripts/fuzz.sh all "${FUZZ_SECONDS:-20}" || status=1
for preset in debug asan tsan; do
  echo "== tests: $preset"
  ctest --preset "$preset" -j "$jobs" || status=1
done
echo "== tests: windows (under Wine)"
bash scripts/windows-test.sh || status=1
exit $status
