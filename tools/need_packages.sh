#!/bin/sh
# Usage: tools/need_packages.sh PACKAGE...
# Installs those of the named Debian packages that are not installed yet, without questions and
# without recommended packages, refreshing the package lists first. As root it runs apt-get
# itself, otherwise through `sudo -n` where that is allowed without a password; where neither
# works it prints the one command to run and fails, so that the caller builds nothing.
# On a machine without dpkg there is nothing it can check, and it leaves the build to say what
# it lacks.
set -e
command -v dpkg >/dev/null 2>&1 || exit 0

missing=""
for package in "$@"; do
  if ! dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed$'; then
    missing="$missing $package"
  fi
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true >/dev/null 2>&1; then
  as_root="sudo -n"
else
  echo "These Debian packages are missing:$missing" >&2
  echo "Install them as root, then run this again:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi

echo "Installing the missing Debian packages:$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
# $missing is a list of package names: split on purpose.
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  $missing </dev/null
