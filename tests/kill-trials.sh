#!/usr/bin/env bash
# The crash trials at full length: the store's writes killed 2,000 times, the
# conversion of an Access catalogue and the tool's CSV import 500 times each
# (the test suite runs 50, 40 and 30). Prints the trials run and the films
# lost or half-written for each (which must be 0), and how long each took.
#
#   tests/kill-trials.sh BUILD [STORE_TRIALS [CONVERSION_TRIALS [IMPORT_TRIALS]]]
set -uo pipefail
build=$(cd "$1" && pwd)
store=${2:-2000}
conversion=${3:-500}
import=${4:-500}
here=$(cd "$(dirname "$0")" && pwd)
export FILMIKORTISTO_FIXTURES=${FILMIKORTISTO_FIXTURES:-$(cd "$here/../.." && pwd)/shared/fixtures}
export LANG=fi_FI.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
run() { # name trials test [function]
  local name=$1 trials=$2 test=$3 function=${4:-} log=$work/$1.log start status
  start=$(date +%s)
  (cd "$work" && FILMIKORTISTO_KILL_TRIALS=$trials "$build/bin/$test" $function) >"$log" 2>&1
  status=$?
  local took=$(($(date +%s) - start))
  local ran lost
  ran=$(grep -o 'kill trials: [0-9]*' "$log" | awk '{s += $3} END {print s + 0}')
  if ((status == 0)); then
    lost=$(grep -o 'films lost or half-written: [0-9]*' "$log" | awk '{s += $5} END {print s + 0}')
  else
    lost="at least 1"
    failed=1
  fi
  printf '%-28s %5d trials  %4d s  films lost or half-written: %s\n' "$name" "$ran" "$took" "$lost"
  if ((status != 0)); then grep -B2 -A4 'FAIL!' "$log"; fi
}

run "store writes" "$store" tst_catalogue_kill
run "Access conversion" "$conversion" tst_legacy_conversion killedAnywhereLeavesOriginalOrWholeCatalogue
run "CSV import (tuo-csv)" "$import" tst_csv_import_kill
exit $failed
