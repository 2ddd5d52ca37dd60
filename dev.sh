#!/usr/bin/env bash
# Set-up for Filmikortisto on Debian 12.
#   ./dev.sh run    install what is missing, build, start the program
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
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_all() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build"
}

case ${1:-} in
  run)
    need_packages "$here/scripts/debian-packages.txt"
    build_all
    exec "$build/bin/filmikortisto"
    ;;
  test)
    need_packages "$here/scripts/debian-packages.txt" "$here/scripts/debian-test-packages.txt"
    build_all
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
