#!/usr/bin/env bash
# Nothing in the repository may read outside it: no script, CMake file, test
# or document names the folder beside the clone where reference material
# once lived. (CI has such a folder beside its clone, so a stray read would
# pass there and fail for everyone else.) The scan is first tried on a
# planted fault, so that a scan that finds nothing proves something.
set -uo pipefail
root=${1:?source root}
# Spelt in two pieces so that this file does not name it.
outside='\.\./'"shared"

# Prints each line of the tree's text files that names the outside folder.
scan() {
    grep -rnI -E "$outside" "$1" \
        --exclude-dir=.git --exclude-dir='build*' --exclude-dir=node_modules --exclude-dir=corpus
}

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted/tests"
printf 'set(DATA "${PROJECT_SOURCE_DIR}/../%s/reference")\n' shared >"$planted/tests/CMakeLists.txt"
if ! scan "$planted" >/dev/null; then
    echo "FAIL: the scan missed a CMake file that names the outside folder"
    exit 1
fi

if found=$(scan "$root"); then
    echo "FAIL: these lines read outside the repository:"
    echo "$found"
    exit 1
fi
echo "nothing names a folder outside the repository"
