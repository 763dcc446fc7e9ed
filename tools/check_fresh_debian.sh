#!/bin/sh
# Usage: tools/check_fresh_debian.sh      (as root; needs the network to reach Debian's mirrors)
# The README's Quick start and its package as a new user meets them: makes a new minimal Debian 12
# root with mmdebstrap, clones the committed project into it, and runs `./demo.sh` and then
# `./test.sh` in it, each in a chroot with its own /proc, without a terminal or standard input. The
# demo must end with status 0 and show the bulletin; the tests must all pass. Then it builds the
# package there (tools/make_deb.sh), installs it with `apt-get install ./hitbo_*.deb`, checks that
# `hitbo /?` ends with 7, that the man pages are in /usr/share/man/man1 and that the installed
# hitbo writes on the sample board the bulletins the build tree's hitbo writes, and removes it with
# `apt-get purge`, which must leave /usr as it was before. Whatever the script made is removed
# however it ends.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "check_fresh_debian.sh: runs as root only (mmdebstrap and chroot)" >&2
  exit 1
fi
tools/need_packages.sh mmdebstrap
commit=$(git rev-parse HEAD)
started=$(date +%s)

work=$(mktemp -d "${TMPDIR:-/var/tmp}/hitbo-fresh-debian.XXXXXX")
root="$work/root"
running=""  # the command running, while it runs, and the signal that stops it
stop_signal=TERM
# Every mount is made in a mount namespace of its own that ends with its command, so none should
# be left here; should one be, the tree is left alone rather than removed through it.
cleanup() {
  status=$?
  trap - EXIT INT TERM HUP
  if [ -n "$running" ]; then
    kill -s "$stop_signal" "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
  fi
  if grep -q " $work/" /proc/self/mounts; then
    echo "check_fresh_debian.sh: something is still mounted under $work; not removed" >&2
    [ "$status" -ne 0 ] || status=1
  else
    # A process of the root that was killed may still be on its way out.
    for attempt in 1 2 3 4 5; do
      rm -rf --one-file-system "$work" 2>/dev/null && break
      sleep 1
    done
    [ ! -e "$work" ] || { echo "check_fresh_debian.sh: could not remove $work" >&2; [ "$status" -ne 0 ] || status=1; }
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT HUP
trap 'exit 143' TERM

# Runs a command in the background and waits for it, so that a signal to this script is acted on
# at once, and the cleanup knows what to stop and with which signal (the first argument).
waiting() {
  stop_signal=$1
  shift
  "$@" &
  running=$!
  wait "$running" && waited_status=0 || waited_status=$?
  running=""
  return "$waited_status"
}

echo "Making a minimal Debian 12 root ..."
waiting TERM mmdebstrap --quiet --variant=minbase bookworm "$root" </dev/null
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
git clone --quiet --no-hardlinks . "$root/root/hitbo"
git -C "$root/root/hitbo" checkout --quiet --detach "$commit"
made=$(date +%s)

# Runs a command (the second argument) in the project's clone inside the root and returns its
# status: in a PID and mount namespace of its own (its /proc is seen nowhere else, and when its
# first process ends, everything it started ends too), a new session without a controlling
# terminal, standard input from /dev/null and a clean environment. Its output goes to
# "$work/$1.out". unshare waits for that first process deaf to SIGTERM; killed, it takes the first
# process and so everything with it.
in_root() {
  waiting KILL unshare --pid --fork --kill-child --mount --propagation private setsid --wait \
    sh -c 'mount -t proc proc "$1/proc" && exec chroot "$1" /usr/bin/env -i HOME=/root \
             PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
             /bin/sh -c "cd /root/hitbo && $2"' sh "$root" "$2" \
    </dev/null >"$work/$1.out" 2>&1
}

fail() {
  echo "check_fresh_debian.sh: $1; its last output:" >&2
  tail -n 40 "$work/$2.out" >&2
  exit 1
}

echo "Running ./demo.sh in it ..."
status=0
in_root demo.sh ./demo.sh || status=$?
[ "$status" -eq 0 ] || fail "./demo.sh ended with status $status" demo.sh
grep -q "Most Downloaded Files on" "$work/demo.sh.out" || fail "./demo.sh showed no bulletin" demo.sh
demo_done=$(date +%s)

echo "Running ./test.sh in it ..."
in_root test.sh ./test.sh || status=$?
[ "$status" -eq 0 ] || fail "./test.sh ended with status $status" test.sh
grep -q "^100% tests passed, 0 tests failed" "$work/test.sh.out" || fail "./test.sh did not pass every test" test.sh
tests_done=$(date +%s)

echo "Building the package in it, installing, trying and purging it ..."
cat >"$root/root/package_check.sh" <<'CHECK'
set -eu
fail() { echo "package check: $1" >&2; exit 1; }
tools/make_deb.sh
find /usr | sort >/root/usr-before
(cd build/deb && apt-get install -y -q ./hitbo_*.deb)
[ "$(command -v hitbo)" = /usr/bin/hitbo ] || fail "hitbo is not /usr/bin/hitbo"
[ -x /usr/bin/hitbo-view ] || fail "no /usr/bin/hitbo-view"
status=0
hitbo /? >/dev/null || status=$?
[ "$status" -eq 7 ] || fail "hitbo /? ended with $status, not 7"
for page in hitbo hitbo-view; do
  [ -f "/usr/share/man/man1/$page.1.gz" ] || fail "no /usr/share/man/man1/$page.1.gz"
done
# The installed hitbo and the build tree's, each on a sample board of its own, with every list.
for board in installed built; do
  build/hitbo-sample-board sample/board.txt "/root/$board" >/dev/null
done
HITBO_DRIVE_C=/root/installed/C RA='C:\RA' hitbo LOG SEC=10 AREAS UPLOADERS >/dev/null
HITBO_DRIVE_C=/root/built/C RA='C:\RA' build/hitbo LOG SEC=10 AREAS UPLOADERS >/dev/null
[ -s /root/installed/C/RA/TXT/HITBO.ANS ] || fail "the installed hitbo wrote no HITBO.ANS"
diff -r /root/built/C/RA/TXT /root/installed/C/RA/TXT || fail "the installed hitbo wrote other bulletins"
echo "bulletins alike: $(ls /root/installed/C/RA/TXT | wc -l) files"
apt-get purge -y -q hitbo
find /usr | sort >/root/usr-after
diff /root/usr-before /root/usr-after || fail "apt-get purge left /usr other than it was"
echo "purged: /usr as before"
CHECK
in_root package "sh /root/package_check.sh" || status=$?
[ "$status" -eq 0 ] || fail "the package check ended with status $status" package
finished=$(date +%s)

echo "A fresh Debian 12 root runs the Quick start: $(grep "tests passed" "$work/test.sh.out")"
echo "and installs, runs and purges the package: $(grep "bulletins alike" "$work/package.out")"
echo "Took $((finished - started)) s: the root $((made - started)) s, ./demo.sh $((demo_done - made)) s" \
  "(packages and build included), ./test.sh $((tests_done - demo_done)) s, the package $((finished - tests_done)) s."
