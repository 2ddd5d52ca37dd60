#!/usr/bin/env bash
# Set-up for Filmikortisto on Debian 12.
#   ./dev.sh run    install what is missing, build, start the program on a
#                   catalogue in the build folder (build/run/)
#   ./dev.sh test   install what is missing, build, run every test
#   ./dev.sh checks the same, in build-checks/ with the sanitizers (clang), and
#                   each fuzz target for a minute (scripts/sanitizer-checks.sh)
# Packages are installed with apt-get, through sudo when not run as root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${FILMIKORTISTO_BUILD:-$here/build}

need_packages() {
  local missing=() pkg
  for list in "$@"; do
    while read -r pkg; do
      [[ -z $pkg || $pkg == \#* ]] && continue
      dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done < "$list"
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "These packages are missing and sudo is not installed; as root, run:" >&2
      echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  apt_get "${sudo[@]}" -- update -qq
  apt_get "${sudo[@]}" -- install -y -qq --no-install-recommends "${missing[@]}"
}

# Runs apt-get (through the command before --, sudo or nothing), waiting up to
# apt_wait seconds for another package manager (an upgrade at boot, another
# apt-get) to let go of its lock rather than failing at once. apt waits for
# dpkg's lock itself; the package lists' lock of "update" it does not wait
# for, so a run that found it held is tried again.
apt_wait=900
apt_get() {
  local sudo=() said status waited=0
  while [[ $1 != -- ]]; do sudo+=("$1"); shift; done
  shift
  said=$(mktemp)
  while :; do
    status=0
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$apt_wait" "$@" 2>"$said" || status=$?
    if ((status)) && grep -q 'Could not get lock' "$said" && ((waited < apt_wait)); then
      ((waited)) || echo "Another package manager holds its lock; waiting for it (at most $((apt_wait / 60)) min)..." >&2
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    cat "$said" >&2
    rm -f "$said"
    return "$status"
  done
}

# Configures and builds; the arguments are more cache settings.
build_all() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$build"
}

case ${1:-} in
  run)
    need_packages "$here/scripts/debian-packages.txt"
    build_all
    # The program is tried out on a catalogue of the build folder, with its
    # backups and settings beside it there: the source tree and the
    # developer's own catalogue, backups and settings stay as they were.
    run=$build/run
    mkdir -p "$run/data" "$run/config"
    echo "Catalogue: $run/videotietokanta.mdb (backups in $run/data, settings in $run/config)"
    cd "$run"
    XDG_DATA_HOME=$run/data XDG_CONFIG_HOME=$run/config exec "$build/bin/filmikortisto" "$run/videotietokanta.mdb"
    ;;
  test)
    need_packages "$here/scripts/debian-packages.txt" "$here/scripts/debian-test-packages.txt"
    # The tests' build is CI's: a warning fails it (and stays so in this folder).
    build_all -DFILMIKORTISTO_WERROR=ON
    exec "$here/scripts/run-tests.sh" "$build"
    ;;
  checks)
    need_packages "$here/scripts/debian-packages.txt" "$here/scripts/debian-test-packages.txt"
    exec "$here/scripts/sanitizer-checks.sh" "${FILMIKORTISTO_CHECKS_BUILD:-$here/build-checks}"
    ;;
  *)
    echo "usage: $0 run|test|checks" >&2
    exit 2
    ;;
esac
