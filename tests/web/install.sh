# Installs puppeteer-core from tests/web's lock file into the folder $1
# (npm ci, no install scripts: it never downloads a browser). Does nothing
# when $1 already holds what the lock file names.
set -euo pipefail
dest=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v npm >/dev/null || { echo "web tests: npm is not installed (make deps installs it)" >&2; exit 1; }
mkdir -p "$dest"
if cmp -s "$here/package-lock.json" "$dest/node_modules/.cellcine-lock.json" 2>/dev/null; then exit 0; fi
cp "$here/package.json" "$here/package-lock.json" "$dest/"
(cd "$dest" && npm ci --ignore-scripts --no-audit --no-fund)
cp "$here/package-lock.json" "$dest/node_modules/.cellcine-lock.json"
