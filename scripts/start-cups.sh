#!/usr/bin/env bash
# Gives the printing tests a real print queue of their own: a private CUPS
# server whose configuration, spool, logs and socket all live in FOLDER, with
# the queue "PDF" (cups-pdf, which writes each job as a PDF file into ~/PDF of
# the user who printed) as its default. The machine's own CUPS, its queues and
# its default printer are never touched, and several test runs at once each
# have their own server. The tests reach it through CUPS_SERVER=FOLDER/cups.sock.
#
#   scripts/start-cups.sh FOLDER
#
# Prints on stdout one shell command that stops the server and removes FOLDER,
# and exits 0; exits non-zero when CUPS cannot be had here (not root, or cupsd,
# lpadmin or cups-pdf missing), and the tests that need the queue then skip.
set -u

folder=${1:?usage: start-cups.sh FOLDER}
queue=PDF
model=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
socket=$folder/cups.sock

# cups-pdf is a backend that runs as root only, and cupsd hands jobs to
# backends as root only when it runs as root itself.
[[ $(id -u) -eq 0 ]] || { echo "start-cups: needs root" >&2; exit 1; }
for tool in cupsd lpadmin lpstat; do
  command -v "$tool" >/dev/null || { echo "start-cups: $tool is not installed" >&2; exit 1; }
done
[[ -x /usr/lib/cups/backend/cups-pdf ]] || { echo "start-cups: cups-pdf is not installed" >&2; exit 1; }
# The socket's path must fit a sockaddr_un.
((${#socket} < 100)) || { echo "start-cups: the folder's path is too long for a socket: $folder" >&2; exit 1; }

mkdir -p "$folder"/{spool/tmp,cache,state,log} || exit 1
# The filters run as the user lp and read the queue's files from here.
chmod 755 "$folder"

cat >"$folder/cupsd.conf" <<EOF
LogLevel warn
Listen $socket
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$folder/cups-files.conf" <<EOF
ServerRoot $folder
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
Printcap $folder/printcap
ErrorLog $folder/log/error_log
AccessLog $folder/log/access_log
PageLog $folder/log/page_log
SystemGroup root
EOF

# Its output must not reach our stdout: the caller reads that to its end.
cupsd -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" </dev/null >/dev/null 2>&1 &
pid=$!
# Stops this server only, waits for it to let go of the folder, removes it.
stop="kill $pid; for _ in \$(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; rm -rf '$folder'"

for _ in $(seq 100); do [[ -S $socket ]] && break; sleep 0.1; done
if [[ ! -S $socket ]]; then
  eval "$stop"
  echo "start-cups: cupsd did not start" >&2
  exit 1
fi

export CUPS_SERVER=$socket
# lpadmin warns on every run that printer drivers are deprecated: shown on failure only.
if ! said=$(lpadmin -p "$queue" -E -v cups-pdf:/ -m "$model" 2>&1 && lpadmin -d "$queue" 2>&1); then
  eval "$stop"
  echo "start-cups: could not add the queue $queue: $said" >&2
  exit 1
fi

echo "$stop"
exit 0
