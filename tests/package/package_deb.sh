#!/usr/bin/env bash
# The Debian package: cpack makes it from the build, dpkg-deb unpacks it
# into a scratch folder, and the unpacked programs answer and work there.
#
#   package_deb.sh BUILD_DIR
#
# Exit 0 passed, 1 failed, 77 skipped (cpack or dpkg-deb missing).
set -uo pipefail
build=$(realpath "${1:?build folder}")
for tool in cpack dpkg-deb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
work=$(mktemp -d /tmp/tw-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no .deb: $(cat "$work/cpack.log")"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb could not unpack $deb"
dpkg-deb -f "$deb" Package | grep -qx tarnwick || fail "the package is not called tarnwick"

usr=$work/root/usr
[ "$("$usr/bin/Tarnwick" --version)" = "Tarnwick version $(dpkg-deb -f "$deb" Version)" ] ||
  fail "the unpacked Tarnwick --version does not say the package's version: $("$usr/bin/Tarnwick" --version)"
"$usr/bin/brelmsim" --help | grep -q "brelmsim init" || fail "the unpacked brelmsim --help tells no commands"
# Options are answered before anything else: no file, no terminal needed.
mkdir "$work/empty"
(cd "$work/empty" && "$usr/bin/Tarnwick" --help && "$usr/bin/brelmsim" --version) >/dev/null ||
  fail "--help or --version failed"
(cd "$work/empty" && "$usr/bin/Tarnwick" --frob 2>/dev/null)
[ $? = 64 ] || fail "an unknown option does not end with 64"
[ -z "$(ls -A "$work/empty")" ] || fail "the options left files behind: $(ls -A "$work/empty")"
for f in share/doc/tarnwick/TARNWICK.DOC share/doc/tarnwick/examples/sample.scr; do
  [ -s "$usr/$f" ] || fail "$f is not in the package"
done
# The unpacked brelmsim finds the installed samples for the trees it builds.
"$usr/bin/brelmsim" init "$work/tree" --users 3 --messages 1 --files 2 >/dev/null || fail "brelmsim init failed"
[ -s "$work/tree/monitor/sample.scr" ] || fail "the unpacked brelmsim did not copy the installed sample script"
echo PASS
