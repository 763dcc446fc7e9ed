#!/bin/sh
# Usage: tools/make_deb.sh
# Builds the Debian package build/deb/hitbo_<version>-1_<arch>.deb from a Release build of its
# own (build/deb/release, with Debian's build flags): /usr/bin/hitbo and /usr/bin/hitbo-view,
# stripped; their man pages; /usr/share/doc/hitbo with the README, the sysop's guide (docs/),
# the upstream changelog, the Debian changelog, the copyright and the examples (a cron line, a
# systemd service and timer). The version is the project's own, from CMakeLists.txt; the dependencies are those
# dpkg-shlibdeps finds. HITBO_DEB_MAINTAINER names the maintainer ("Name <address>").
set -eu
cd "$(dirname "$0")/.."
tools/need_packages.sh g++ cmake make libgtest-dev libgmock-dev dpkg-dev
umask 022

version=$(sed -n 's/^project(hitbo VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "make_deb.sh: no version in the project() line of CMakeLists.txt" >&2; exit 1; }
revision=1
arch=$(dpkg --print-architecture)
maintainer=${HITBO_DEB_MAINTAINER:-Hitboard developers <hitboard@example.org>}
# The time the package says it was made: the last commit's, so that the same tree makes the same
# package; the files' times in the package are clamped to it.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

out=build/deb
tree=$out/release
# dpkg-shlibdeps looks for the package's files where a Debian source tree has them.
stage=$out/stage
root=$stage/debian/hitbo
package=$out/hitbo_${version}-${revision}_${arch}.deb
rm -rf "$stage" "$package"
mkdir -p "$out"

# Debian's flags for the compiler and linker (hardening included); CMake's Release flags follow them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
CXXFLAGS="$CXXFLAGS $CPPFLAGS"
export CXXFLAGS
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$tree" -j"$(nproc)" --target hitbo hitbo-view
DESTDIR="$PWD/$root" cmake --install "$tree" --strip >/dev/null
# As Debian's own packages are stripped: the compiler's notes too.
strip --remove-section=.comment --remove-section=.note "$root/usr/bin/hitbo" "$root/usr/bin/hitbo-view"

gzip -9n "$root"/usr/share/man/man1/*.1
doc=$root/usr/share/doc/hitbo
mkdir -p "$doc/docs" "$doc/examples" "$root/usr/share/lintian/overrides"
# The README and the guide where the README's links find them.
cp README.md "$doc/README.md"
cp docs/guide.md docs/web-page.png "$doc/docs/"
cp tools/deb/examples/hitbo.cron tools/deb/examples/hitbo.service tools/deb/examples/hitbo.timer "$doc/examples/"
gzip -9n -c CHANGELOG.md >"$doc/changelog.gz"
cp tools/deb/lintian-overrides "$root/usr/share/lintian/overrides/hitbo"
{
  echo "hitbo ($version-$revision) unstable; urgency=medium"
  echo
  echo "  * Hitboard $version, packaged from the project's own tree."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.Debian.gz"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: Hitboard"
  echo
  echo "Files: *"
  sed -n 's/^Copyright (c) /Copyright: /p' LICENSE
  echo "License: Expat"
  # The licence's text, from its permission notice on, as a DEP-5 paragraph.
  sed -n '/^Permission is hereby granted/,$p' LICENSE | sed 's/^$/./; s/^/ /'
} >"$doc/copyright"
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/hitbo" "$root/usr/bin/hitbo-view"

# The libraries the programs need, as dpkg-shlibdeps finds them; it reads the package's name from
# the tree's debian/control, and takes the folder holding DEBIAN for the package's root.
mkdir -p "$root/DEBIAN"
printf 'Source: hitbo\n\nPackage: hitbo\nArchitecture: any\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O debian/hitbo/usr/bin/hitbo debian/hitbo/usr/bin/hitbo-view |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "make_deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_size=$(du -s -k --exclude=DEBIAN "$root" | cut -f1)
(cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<EOF
Package: hitbo
Version: $version-$revision
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: utils
Priority: optional
Description: Most Downloaded Files bulletins for RemoteAccess boards
 Hitboard reads the files of a RemoteAccess 2.xx bulletin board in place
 (CONFIG.RA, FILES.RA and the file base) and writes the "Most Downloaded
 Files" bulletin its callers see, in plain text, ANSI and AVATAR, byte for
 byte as their terminals expect it; on request also a list of each file
 area, the top uploaders and the week's favourites. It runs after the
 board's nightly maintenance, from cron or a systemd timer, beside a board
 kept under a DOS emulator, whose drives it maps onto host folders.
 .
 hitbo-view shows a bulletin as a caller's terminal shows it, or writes it
 as a web page.
EOF
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
dpkg-deb --root-owner-group --build "$root" "$package" >/dev/null
echo "$package"
