#!/usr/bin/env bash
# prepare-workdir.sh BUILD_DIR WORKDIR: the installer's steps on a fresh working folder.
# A folder that already holds sysinit.ovl is prepared and left as it is. The settings file is
# put in place last, once the databases are built, so a preparation that failed on the way
# leaves no settings file and is simply run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR WORKDIR" >&2
    exit 2
fi
# Both made absolute first: the databases are built from inside the working folder.
build=$(cd "$1" && pwd) || { echo "$0: no build folder $1" >&2; exit 1; }
mkdir -p "$2"
workdir=$(cd "$2" && pwd)
[ -f "$workdir/sysinit.ovl" ] && exit 0
setup=$build/schema/kvsetup
dictionary=$build/schema/wordset.txt
addresses=$root/install/addr.txt
for f in "$setup" "$dictionary" "$addresses"; do
    if [ ! -e "$f" ]; then
        echo "$0: $f is not built" >&2
        exit 1
    fi
done
for d in rpt prg DOC licenses; do
    if [ -d "$root/install/$d" ]; then
        cp -r "$root/install/$d" "$workdir/"
    fi
done
# The pictures are drawn at build; the source folder holds only the program that draws them.
mkdir -p "$workdir/jpg"
shopt -s nullglob
pictures=("$build/install/jpg"/*.jpg "$build/install/jpg"/*.png)
shopt -u nullglob
[ ${#pictures[@]} -eq 0 ] || cp "${pictures[@]}" "$workdir/jpg/"
# Both databases, the keyboard dictionary's rows from the build and the sample address tree.
(cd "$workdir" && "$setup" "$dictionary" "$addresses")
if [ -f "$root/install/sysinit.ovl" ]; then
    # Copied beside its name and renamed, so a settings file is either whole or not there.
    cp "$root/install/sysinit.ovl" "$workdir/sysinit.ovl.part"
    chmod 600 "$workdir/sysinit.ovl.part"
    mv -f "$workdir/sysinit.ovl.part" "$workdir/sysinit.ovl"
fi
exit 0
