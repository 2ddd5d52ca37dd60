#!/usr/bin/env bash
# Runs every test of a built tree. The end-to-end tests need an X server and
# the printing tests a CUPS queue: both are started here for the run and
# stopped again, whatever the outcome. The queue is on a CUPS server of this
# run's own (scripts/start-cups.sh), and CUPS_SERVER points every test at it
# even when it could not be started, so that no test ever prints through the
# machine's own printers.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
cleanup=()
trap 'for c in "${cleanup[@]}"; do eval "$c" || true; done' EXIT

if [[ -z ${DISPLAY:-} ]] && command -v Xvfb >/dev/null; then
  # Xvfb picks a display that is free and says which once it listens, so
  # that two runs at once never share one server.
  display=$(mktemp)
  cleanup+=("rm -f '$display'")
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$display" >/dev/null 2>&1 &
  cleanup=("kill $!" "${cleanup[@]}")
  for _ in $(seq 100); do [[ -s $display ]] && break; sleep 0.1; done
  if [[ -s $display ]]; then export DISPLAY=":$(head -n 1 "$display")"; fi
fi

cups=$(mktemp -d /tmp/filmikortisto-cups.XXXXXX)
cleanup+=("rm -rf '$cups'")
export CUPS_SERVER=$cups/cups.sock
if stop=$("$here/start-cups.sh" "$cups"); then
  cleanup=("$stop" "${cleanup[@]}")
fi

cd "$build"
# CTEST_PARALLEL_LEVEL, when set, says how many tests run at once.
ctest --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
