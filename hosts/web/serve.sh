#!/usr/bin/env bash
# Serves the browser build (build/web) on this machine: http://127.0.0.1:PORT/.
#   hosts/web/serve.sh [--port N] [--lan] [DIR]
# --lan listens on every interface (0.0.0.0), for a phone on the same Wi-Fi; only then is the game
# reachable from other machines.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
port=8080
host=127.0.0.1
dir="$root/build/web"
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --lan) host=0.0.0.0; shift ;;
    -h|--help) sed -n '2,5p' "$0"; exit 0 ;;
    *) dir="$1"; shift ;;
  esac
done
[ -f "$dir/index.html" ] || { echo "no build in $dir: cmake --preset web && cmake --build --preset web" >&2; exit 1; }
if [ "$host" = 0.0.0.0 ]; then
  for ip in $(hostname -I 2>/dev/null); do echo "On the same network: http://$ip:$port/"; done
fi
echo "Serving $dir at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 - "$dir" "$host" "$port" <<'PY'
import functools, http.server, sys
d, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".svg": "image/svg+xml", ".data": "application/octet-stream"}
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")  # the service worker keeps the offline copy
        super().end_headers()
http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=d)).serve_forever()
PY
