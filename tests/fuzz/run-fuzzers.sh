#!/usr/bin/env bash
# Runs every fuzz target of a FILMIKORTISTO_FUZZ build for SECONDS each, all at
# once, each on its seed corpus, and prints for each how long it ran, how many
# inputs it executed and what it found. New inputs that reach new code are kept
# in BUILD/fuzz/corpus/TARGET (a later run starts from them); inputs that broke
# something in BUILD/fuzz/findings/TARGET.
#
#   tests/fuzz/run-fuzzers.sh BUILD [SECONDS]     (SECONDS defaults to 60)
#
# Bounds: each input may take 10 s and the fuzzing process 2 GB. The Access
# conversion runs the real reader process, whose allocations the sanitizer's
# allocator bounds (512 MB at once, 1.5 GB in all); a file that makes libmdb
# crash, loop or allocate without end is a known weakness of libmdb, which the
# reader process contains, so a reader's crash inside libmdb is counted as
# contained; one whose stack reaches the program's code, or a leak, is not.
# Anything else a target finds (a crash, a leak, a timeout, a broken promise)
# fails the run.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# The legacy Access fixtures, where the build folder was told they are.
fixtures=$(sed -n 's/^FILMIKORTISTO_FIXTURES:PATH=//p' "$build/CMakeCache.txt")
bin=$build/bin
work=$build/fuzz
mkdir -p "$work"

# Seed catalogues written by the tool itself: empty, two films, the eight films
# of the Access fixture (a memo over several pages), and one with a hot
# journal beside it (the catalogue's bytes, the mark, the journal's bytes).
catalogue_seeds() {
  local seeds=$work/seeds/catalogue tmp
  rm -rf "$seeds"
  mkdir -p "$seeds"
  tmp=$(mktemp -d)
  printf 'Elokuva\r\n' >"$tmp/empty.csv"
  "$bin/filmikortisto-tyokalu" --kortisto "$tmp/empty.mdb" tuo-csv "$tmp/empty.csv" >/dev/null
  "$bin/filmikortisto-tyokalu" --kortisto "$tmp/two.mdb" tuo-csv "$here/seeds/csv/two-films.csv" >/dev/null
  if [[ -f $fixtures/jet/videotietokanta-jet4.mdb ]]; then
    "$bin/filmikortisto-tyokalu" --kortisto "$tmp/eight.mdb" tuo-access "$fixtures/jet/videotietokanta-jet4.mdb" >/dev/null
  fi
  for f in "$tmp"/*.mdb; do cp "$f" "$seeds/"; done
  # A write left half-done: copies of the file and its journal taken while a
  # transaction that spilled pages to the file is open.
  sqlite3 "$tmp/two.mdb" >/dev/null <<SQL
PRAGMA cache_size = 1;
BEGIN;
CREATE TABLE half_done(x);
INSERT INTO half_done SELECT randomblob(3000) FROM (SELECT 1 UNION SELECT 2 UNION SELECT 3);
.system cp "$tmp/two.mdb" "$tmp/hot.mdb"
.system cp "$tmp/two.mdb-journal" "$tmp/hot.mdb-journal"
ROLLBACK;
SQL
  { cat "$tmp/hot.mdb"; printf '\n--journal--\n'; cat "$tmp/hot.mdb-journal"; } >"$seeds/hot-journal"
  rm -rf "$tmp"
  echo "$seeds"
}

# The CSV seeds in the tree and the Access fixture's CSV companion.
csv_seeds() {
  local seeds=$work/seeds/csv
  rm -rf "$seeds"
  mkdir -p "$seeds"
  cp "$here"/seeds/csv/* "$seeds/"
  if [[ -f $fixtures/jet/videotietokanta-jet4.csv ]]; then cp "$fixtures/jet/videotietokanta-jet4.csv" "$seeds/"; fi
  echo "$seeds"
}

declare -A seeds extra options
seeds[fuzz_csv_import]=$(csv_seeds)
seeds[fuzz_catalogue_open]=$(catalogue_seeds)
targets=(fuzz_csv_import fuzz_catalogue_open)
# The Access fixtures, without their notes.
jet_seeds() {
  local seeds=$work/seeds/jet
  rm -rf "$seeds"
  mkdir -p "$seeds"
  if [[ -d $fixtures/jet ]]; then cp "$fixtures"/jet/*.mdb "$seeds/"; fi
  echo "$seeds"
}
seeds[fuzz_jet_conversion]=$(jet_seeds)
targets+=(fuzz_jet_conversion)
# Tellico's and GCstar's XML as the tests write it, and one Tellico zip.
collection_seeds() {
  local seeds=$work/seeds/collections
  rm -rf "$seeds"
  mkdir -p "$seeds"
  cp "$here"/seeds/collections/* "$seeds/"
  (cd "$here/seeds/collections" && python3 -c 'import zipfile; zipfile.ZipFile("'"$seeds"'/videot.tc", "w", zipfile.ZIP_DEFLATED).write("videot.xml", "tellico.xml")')
  echo "$seeds"
}
seeds[fuzz_collection_import]=$(collection_seeds)
targets+=(fuzz_collection_import)
# The reader processes the conversion starts write their reports here, each
# to its own file; memory is bounded by the sanitizer's allocator, as the
# reader's own address-space limit cannot be used under AddressSanitizer.
reader_reports=$work/reader-reports
rm -rf "$reader_reports"
mkdir -p "$reader_reports"
options[fuzz_jet_conversion]="log_path=$reader_reports/report:allocator_may_return_null=1:max_allocation_size_mb=512:hard_rss_limit_mb=1536"
extra[fuzz_jet_conversion]="-max_len=262144"

pids=()
for target in "${targets[@]}"; do
  corpus=$work/corpus/$target
  findings=$work/findings/$target
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  # Reports go to the target's log here, not to the sanitizer-reports folder:
  # libFuzzer itself tells a finding from a clean run.
  # shellcheck disable=SC2086
  ASAN_OPTIONS=${options[$target]:-log_path=stderr} UBSAN_OPTIONS=${options[$target]:-log_path=stderr} \
    "$bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" ${extra[$target]:-} "$corpus" ${seeds[$target]} \
    >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  log=$work/$target.log
  runs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{s += $2} END {print s + 0}' || true)
  took=$(grep -ao 'stat::elapsed_seconds: *[0-9]*' "$log" | tail -1 | awk '{print $2}' || true)
  [[ -n $took ]] || took=$seconds
  found=$(find "$work/findings/$target" -type f | wc -l)
  echo "$target: ${took} s, $runs inputs executed, corpus $(find "$work/corpus/$target" -type f | wc -l) files, $found finding(s)"
  if [[ $target == fuzz_jet_conversion ]]; then
    # A crash of a reader process inside libmdb is libmdb's, and the reader
    # process contains it. A report whose stack reaches the program's own
    # code, and any leak (whatever libmdb allocates, the reader owns), fails
    # the run, as does anything the fuzzer itself found.
    contained=0 ours=0
    for report in "$reader_reports"/*; do
      [[ -e $report ]] || continue
      if grep -q -e "$source_dir" -e 'ERROR: LeakSanitizer' "$report"; then
        ours=$((ours + 1))
        cat "$report"
      else
        contained=$((contained + 1))
      fi
    done
    echo "  reports of reader processes: $contained inside libmdb (contained), $ours in the program's code"
    if ((status != 0 || found != 0 || ours != 0)); then
      failed=1
      grep -a -m1 -B2 -A30 'BROKEN PROMISE\|ERROR: AddressSanitizer\|ERROR: libFuzzer\|runtime error' "$log" || tail -30 "$log"
    fi
  elif (( status != 0 || found != 0 )); then
    failed=1
    grep -a -m1 -B2 -A30 'BROKEN PROMISE\|ERROR: AddressSanitizer\|ERROR: libFuzzer\|runtime error\|ERROR: LeakSanitizer' "$log" || tail -30 "$log"
  fi
done
exit $failed
