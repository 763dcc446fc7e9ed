#!/bin/sh
# Usage: tools/make_web_picture.sh
# Remakes docs/web-page.png, the README's picture of the sample board's web page: runs ./demo.sh,
# then hitbo with WEB= on the board the demo leaves (the week later, with its RISING=7 history),
# and takes a picture of the main list's page with headless Chromium at a desktop's width. Installs
# chromium and the DejaVu fonts where they are missing (tools/need_packages.sh).
set -eu
cd "$(dirname "$0")/.."
tools/need_packages.sh chromium fonts-dejavu-core
./demo.sh >/dev/null
site=build/sample/www
rm -rf "$site"
mkdir -p "$site"
HITBO_DRIVE_C="$PWD/build/sample/C" RA='C:\RA' build/hitbo SEC=10 RISING=7 WEB="$site" >/dev/null
profile=$(mktemp -d "${TMPDIR:-/tmp}/hitbo-picture.XXXXXX")
trap 'rm -rf "$profile"' EXIT
# Chromium's sandbox refuses to run as root; only then is it turned off.
sandbox=""
if [ "$(id -u)" -eq 0 ]; then sandbox=--no-sandbox; fi
# The page's 80 columns are 800 pixels and its margins 8: the top of the list, with the heading
# and the first dozen files, keeps the picture small.
chromium --headless --disable-gpu --disable-dev-shm-usage --disable-background-networking \
  --disable-component-update --disable-sync --no-first-run --hide-scrollbars $sandbox \
  --user-data-dir="$profile" --window-size=816,560 --screenshot="$PWD/docs/web-page.png" \
  "file://$PWD/$site/hitbo.html" </dev/null >/dev/null 2>&1
echo "docs/web-page.png: $(wc -c <docs/web-page.png) bytes"
