#!/usr/bin/env bash
# Gives the printing tests a real print queue: a CUPS server with the queue
# "PDF" (cups-pdf, which writes each job as a PDF file into ~/PDF of the user
# who printed), made the default queue. Starts cupsd only when none runs and
# adds the queue only when it is missing. Prints on stdout one shell command
# that undoes what was started or added (nothing when nothing was), and exits
# 0; exits non-zero when CUPS cannot be had here (not root, or cupsd, lpadmin
# or cups-pdf missing), and the tests that need the queue then skip.
set -u

queue=PDF
model=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
socket=/run/cups/cups.sock

[[ $(id -u) -eq 0 ]] || { echo "start-cups: needs root" >&2; exit 1; }
for tool in cupsd lpadmin lpstat; do
  command -v "$tool" >/dev/null || { echo "start-cups: $tool is not installed" >&2; exit 1; }
done
[[ -x /usr/lib/cups/backend/cups-pdf ]] || { echo "start-cups: cups-pdf is not installed" >&2; exit 1; }

undo=()
if ! pgrep -x cupsd >/dev/null; then
  mkdir -p "$(dirname "$socket")"
  # Its output must not reach our stdout: the caller reads that to its end.
  cupsd -f </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do [[ -S $socket ]] && break; sleep 0.1; done
  if [[ ! -S $socket ]]; then
    kill "$pid" 2>/dev/null
    echo "start-cups: cupsd did not start" >&2
    exit 1
  fi
  undo+=("kill $pid")
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
  if ! lpadmin -p "$queue" -E -v cups-pdf:/ -m "$model" >&2; then
    for step in "${undo[@]}"; do eval "$step"; done
    echo "start-cups: could not add the queue $queue" >&2
    exit 1
  fi
  # Removed before cupsd is stopped, so that the queue does not outlive the run.
  undo=("lpadmin -x $queue" "${undo[@]}")
fi
lpadmin -d "$queue" >&2

if ((${#undo[@]})); then
  joined=${undo[0]}
  for step in "${undo[@]:1}"; do joined+="; $step"; done
  echo "$joined"
fi
exit 0
