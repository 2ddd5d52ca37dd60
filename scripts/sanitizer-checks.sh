#!/usr/bin/env bash
# The checks beyond the test suite, in a build folder of their own:
#   1. the whole project built with clang, AddressSanitizer and
#      UndefinedBehaviorSanitizer (with asserts, -O1, every warning an error),
#      and every test run there;
#   2. each fuzz target run for FUZZ_SECONDS (default 60) on its seed corpus.
# Every instrumented process, helpers started by the program and by the tests
# included, writes its sanitizer reports to <build>/sanitizer-reports/ (the
# options are built into each executable); any report there fails the run,
# whatever the process's caller made of its end.
#
#   scripts/sanitizer-checks.sh BUILD [FUZZ_SECONDS]
set -euo pipefail
build=$1
fuzz_seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")

CXX=clang++ cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DFILMIKORTISTO_SANITIZE=ON -DFILMIKORTISTO_FUZZ=ON -DFILMIKORTISTO_BENCHMARKS=OFF -DFILMIKORTISTO_WERROR=ON >/dev/null
cmake --build "$build"

reports=$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
failed=()

echo "== Every test with AddressSanitizer and UndefinedBehaviorSanitizer"
"$here/run-tests.sh" "$build" || failed+=("tests")

if [[ -x $source/tests/fuzz/run-fuzzers.sh ]]; then
  echo "== Fuzz targets, ${fuzz_seconds} s each"
  "$source/tests/fuzz/run-fuzzers.sh" "$build" "$fuzz_seconds" || failed+=("fuzzing")
fi

# A helper that reached a memory bound the program sets on it (the Access
# reader on a hostile file) leaves the sanitizer's one-line notice: that is
# the bound at work. Every other report is a fault.
shopt -s nullglob
found=()
bounds=0
for report in "$reports"/*; do
  if grep -q 'hard rss limit exhausted' "$report" && ! grep -q 'ERROR:' "$report"; then
    bounds=$((bounds + 1))
  else
    found+=("$report")
  fi
done
((bounds)) && echo "== $bounds helper process(es) ended at their memory bound, as they should"
if ((${#found[@]})); then
  echo "== ${#found[@]} process(es) wrote sanitizer reports:"
  for report in "${found[@]}"; do
    echo "--- $report"
    cat "$report"
  done
  failed+=("sanitizer reports")
fi

if ((${#failed[@]})); then
  echo "Sanitizer checks FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "Sanitizer checks passed: no report from any process."
