#!/usr/bin/env bash
# The page's tests in a real browser: Playwright (from npm, as the lock file
# pins it) driving Debian's Chromium headless. The page's module must be
# built (bash scripts/web), and the native build given (for the desktop's
# reports and vardolen-batch, which the page is held to).
# Usage: tests/web/run.sh NATIVE_BUILD_DIR
set -euo pipefail
build=$(cd "${1:?native build folder}" && pwd)
cd "$(dirname "$0")"
# Installed again when the lock file changed; never a browser download.
stamp=node_modules/.vardolen-installed-lock.json
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
node run.js "$build"
