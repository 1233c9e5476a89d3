#!/usr/bin/env bash
# Serves the built site (build-web/site/) on 127.0.0.1, port 8000 or the next free one, and
# prints its address. Runs until interrupted.
#   web/serve.sh [SITE_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
site=${1:-$top/build-web/site}
[ -f "$site/index.html" ] || { echo "serve: no site in $site; build it with web/build-site.sh" >&2; exit 1; }
port=$(python3 -c '
import socket
for port in range(8000, 8100):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
        print(port)
        break
')
[ -n "$port" ] || { echo "serve: no free port from 8000 to 8099" >&2; exit 1; }
echo "http://127.0.0.1:$port/"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" >/dev/null 2>&1
