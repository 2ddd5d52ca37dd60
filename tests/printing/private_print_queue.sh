#!/usr/bin/env bash
# The tests' print queue leaves the machine's own printing as it was: while
# scripts/start-cups.sh's server runs and after it is stopped, the machine's
# CUPS (whatever CUPS_SERVER is not pointing at) has the same default
# destination and the same queues as before; the private server has the queue
# "PDF" as its default, and stopping it removes its folder.
#
#   private_print_queue.sh START_CUPS
# Exits 77 (skipped) where start-cups.sh cannot run a server (not root, or
# CUPS or cups-pdf missing).
set -u
start_cups=$1

# The machine's own server, as a program started outside the tests sees it.
machine() { env -u CUPS_SERVER "$@" 2>&1; }
fail() { echo "FAIL: $*" >&2; exit 1; }

default_before=$(machine lpstat -d)
queues_before=$(machine lpstat -v)

folder=$(mktemp -d /tmp/filmikortisto-cups-test.XXXXXX)
if ! stop=$("$start_cups" "$folder"); then
  rm -rf "$folder"
  echo "SKIP: no private CUPS server here"
  exit 77
fi
trap 'eval "$stop"' EXIT

private() { CUPS_SERVER=$folder/cups.sock "$@" 2>&1; }
[[ $(private lpstat -d) == "system default destination: PDF" ]] ||
  fail "the private server's default is not PDF: $(private lpstat -d)"
[[ $(private lpstat -v) == "device for PDF: cups-pdf:/" ]] ||
  fail "the private server's queues: $(private lpstat -v)"

[[ $(machine lpstat -d) == "$default_before" ]] ||
  fail "while the tests' server runs, the machine's default destination changed from '$default_before' to '$(machine lpstat -d)'"
[[ $(machine lpstat -v) == "$queues_before" ]] ||
  fail "while the tests' server runs, the machine's queues changed from '$queues_before' to '$(machine lpstat -v)'"

trap - EXIT
eval "$stop"
[[ ! -e $folder ]] || fail "stopping the server left $folder"

[[ $(machine lpstat -d) == "$default_before" ]] ||
  fail "after the run, the machine's default destination changed from '$default_before' to '$(machine lpstat -d)'"
[[ $(machine lpstat -v) == "$queues_before" ]] ||
  fail "after the run, the machine's queues changed from '$queues_before' to '$(machine lpstat -v)'"
echo "PASS: the machine's default destination ('$default_before') and queues are as they were"
