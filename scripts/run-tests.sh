#!/usr/bin/env bash
# Runs every test of a built tree. The end-to-end tests need an X server and
# the printing tests a CUPS queue: both are started here for the run and
# stopped again, whatever the outcome.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
cleanup=()
trap 'for c in "${cleanup[@]}"; do eval "$c" || true; done' EXIT

if [[ -z ${DISPLAY:-} ]] && command -v Xvfb >/dev/null; then
  for n in $(seq 91 120); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    cleanup+=("kill $!")
    export DISPLAY=":$n"
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
    break
  done
fi

if [[ -x $here/start-cups.sh ]]; then
  if stop=$("$here/start-cups.sh"); then
    [[ -n $stop ]] && cleanup+=("$stop")
  fi
fi

cd "$build"
ctest --output-on-failure -j "$(nproc)"
