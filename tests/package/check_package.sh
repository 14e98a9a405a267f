#!/usr/bin/env bash
# Checks a built Debian package: unpacked into a scratch root, it holds the
# program and the batch command, a valid desktop entry, the icon and valid AppStream metadata, it
# declares what the program needs at run time, and the program answers
# --version and --help without a display. It holds the page in the browser
# too: the single file, the one built (its SHA-256 in the SHA256SUMS that
# scripts/package leaves beside the package), and the folder for a web
# server.
set -uo pipefail
source "$(dirname "$0")/../test_environment.sh"
package=$1
# Unpacked where its programs may run: $TMPDIR, or beside the package where
# $TMPDIR is mounted noexec.
root=$(scratch_folder package "$(dirname "$package")") || exit 1
trap 'rm -rf "$root" "$root.log"' EXIT
passed=0
failed=0
check() {
    local what=$1
    shift
    if "$@" >"$root.log" 2>&1; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
        cat "$root.log"
    fi
}
contains() { grep -qF -- "$2" <<<"$1"; }

dpkg-deb -x "$package" "$root"
id=it.vardolen.Vardolen
check "the program" test -x "$root/usr/bin/vardolen"
check "the desktop entry" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "the menu" grep -qx 'Categories=Science;MedicalSoftware;' "$root/usr/share/applications/$id.desktop"
check "the icon" test -s "$root/usr/share/icons/hicolor/scalable/apps/$id.svg"
check "the metainfo" appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 libqt6printsupport6 libqt6svg6 qt6-qpa-plugins qt6-translations-l10n fonts-liberation libcsv3; do
    check "depends on $needed" contains "$depends" "$needed"
done
version=$(env -u DISPLAY QT_QPA_PLATFORM= "$root/usr/bin/vardolen" --version 2>&1)
check "--version" contains "$version" "vardolen $(dpkg-deb -f "$package" Version)"
help=$(env -u DISPLAY LC_ALL=C.UTF-8 "$root/usr/bin/vardolen" --help 2>&1)
check "--help in Italian" contains "$help" "Stima puntuale ed intervalli di fiducia"
check "--help lists --version" contains "$help" "--version"
check "the batch command" test -x "$root/usr/bin/vardolen-batch"
scored=$("$root/usr/bin/vardolen-batch" --mean 50 --sd 10 --n 20 --score 65 --report-digits 2>&1)
check "the batch command scores a case" contains "$scored" "50,10,20,65,1.464,19,0.080,0.160,92.02,80.11,98.37,1.50,0.85,2.14,"
page=$root/usr/share/vardolen
check "the page in one file" test -s "$page/vardolen.html"
check "the page in one file is the one built" \
    bash -c 'cd "$1" && grep " vardolen.html\$" "$2" | sha256sum --check --quiet' - "$page" \
    "$(cd "$(dirname "$package")" && pwd)/SHA256SUMS"
check "the page in one file loads nothing beside it" bash -c '! grep -qE "<script src=|<link rel=\"(stylesheet|manifest)\"|<link rel=\"icon\" href=\"[^d]" "$1"' - "$page/vardolen.html"
for file in index.html app.js pair.js style.css vardolen-core.js icon.svg manifest.webmanifest service-worker.js; do
    check "the page for a web server: $file" test -s "$page/web/$file"
done
check "the page for a web server without its sources" bash -c '! ls "$1" | grep -qvE "\.(html|js|css|svg|webmanifest)\$"' - "$page/web"
check "the copyright file" test -s "$root/usr/share/doc/vardolen/copyright"
check "the changelog" test -s "$root/usr/share/doc/vardolen/changelog.gz"
# Debian's own checks: no error, and no error silenced by an override.
lintian_errors() {
    local output
    output=$(lintian $([ "$(id -u)" -eq 0 ] && echo --allow-root) --fail-on error "$package" 2>&1)
    local status=$?
    echo "$output"
    ! grep -q '^E: ' <<<"$output" && [ "$status" -eq 0 ] && [ ! -e "$root/usr/share/lintian/overrides" ]
}
check "lintian finds no error" lintian_errors
echo "package checks: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
