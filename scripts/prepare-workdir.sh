#!/usr/bin/env bash
# prepare-workdir.sh BUILD_DIR WORKDIR: the installer's steps on a fresh working folder.
# A folder that already holds sysinit.ovl is left as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
workdir=$2
mkdir -p "$workdir"
[ -f "$workdir/sysinit.ovl" ] && exit 0
for d in rpt prg DOC jpg; do
    [ -d "$root/install/$d" ] && cp -r "$root/install/$d" "$workdir/"
done
[ -f "$root/install/sysinit.ovl" ] && cp "$root/install/sysinit.ovl" "$workdir/" && chmod 600 "$workdir/sysinit.ovl"
if [ -x "$build/schema/kvsetup" ]; then
    (cd "$workdir" && "$build/schema/kvsetup")
fi
exit 0
