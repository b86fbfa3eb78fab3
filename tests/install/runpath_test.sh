#!/usr/bin/env bash
# No program or module of the build tree may search the current folder for shared libraries: an
# empty entry in an ELF run path (or a "." one) means the working folder, where anyone's file
# named like a Qt library would be loaded. Usage: runpath_test.sh FILE...
set -euo pipefail
status=0
for file in "$@"; do
    paths=$(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p')
    # Split on ':' keeping empty entries, including a leading or trailing one.
    IFS=: read -r -a entries <<< "$paths:"
    for entry in "${entries[@]}"; do
        case $entry in
        "" | . | ./*)
            if [ -n "$paths" ]; then
                echo "FAIL: $file searches the working folder (run path [$paths])"
                status=1
                break
            fi ;;
        esac
    done
done
[ $status -eq 0 ] && echo "ok: $# files, no run path names the working folder"
exit $status
