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
# The .wasm goes out as application/wasm, which lets the browser compile it as it arrives.
exec python3 -c '
import functools, http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}
    def log_message(self, *arguments):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])),
                                functools.partial(Handler, directory=sys.argv[1])).serve_forever()
' "$site" "$port" >/dev/null 2>&1
