#!/usr/bin/env bash
# Says whether the legacy Access fixtures are where the build looks for them
# (FILMIKORTISTO_FIXTURES). Without them the tests that read old catalogues
# and hostile files skip: outside CI that is reported as this test skipped,
# in CI (the environment variable CI set) as this test failed.
#
#   legacy_fixtures_present.sh FOLDER
set -u
folder=$1
missing=()
for sub in jet hostile; do
  [[ -d $folder/$sub ]] && [[ -n $(ls -A "$folder/$sub" 2>/dev/null) ]] || missing+=("$folder/$sub")
done
if ((${#missing[@]} == 0)); then
  echo "The legacy Access fixtures are in $folder."
  exit 0
fi
echo "The legacy Access fixtures are absent: ${missing[*]}."
echo "The tests that read them are skipped. Configure the build with"
echo "-DFILMIKORTISTO_FIXTURES=FOLDER (or set FILMIKORTISTO_FIXTURES before"
echo "configuring a new build folder) to run them."
if [[ -n ${CI:-} && ${CI:-} != false ]]; then
  echo "CI is set: a CI run must run every test."
  exit 1
fi
exit 77
