#!/usr/bin/env bash
# Serves the browser build (build/web) on this machine: http://127.0.0.1:PORT/.
#   hosts/web/serve.sh [--port N] [--lan] [--rate KBIT] [--latency MS] [DIR]
# --lan listens on every interface (0.0.0.0), for a phone on the same Wi-Fi; only then is the game
# reachable from other machines. --rate and --latency make one slow link shared by every request (a
# phone's mobile connection): KBIT kilobits a second in all, MS milliseconds before each response.
# A file's precompressed copy (FILE.br, FILE.gz beside it, made by the build) is sent when the browser
# accepts it, with Content-Encoding and Vary: Accept-Encoding.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
port=8080
host=127.0.0.1
rate=0
latency=0
dir="$root/build/web"
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --lan) host=0.0.0.0; shift ;;
    --rate) rate="$2"; shift 2 ;;
    --latency) latency="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) dir="$1"; shift ;;
  esac
done
[ -f "$dir/index.html" ] || { echo "no build in $dir: cmake --preset web && cmake --build --preset web" >&2; exit 1; }
if [ "$host" = 0.0.0.0 ]; then
  for ip in $(hostname -I 2>/dev/null); do echo "On the same network: http://$ip:$port/"; done
fi
link=""
if [ "$rate" != 0 ] || [ "$latency" != 0 ]; then link=" over a link of ${rate} kbit/s, ${latency} ms"; fi
echo "Serving $dir at http://127.0.0.1:$port/$link (Ctrl+C stops)"
exec python3 - "$dir" "$host" "$port" "$rate" "$latency" <<'PY'
import email.utils, functools, http.server, os, sys, threading, time
d, host, port, rate, latency = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
         ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml",
         ".png": "image/png", ".data": "application/octet-stream", ".json": "application/json",
         ".txt": "text/plain", ".script": "text/plain"}

class Link:
    """One link shared by every response: bytes leave at `rate` kbit/s in all, in small slices."""
    def __init__(self, kbit):
        self.bytes_per_s = kbit * 1000 / 8
        self.lock = threading.Lock()
        self.free_at = time.monotonic()
    def send(self, out, data):
        if self.bytes_per_s <= 0:
            out.write(data)
            return
        for i in range(0, len(data), 4096):
            piece = data[i:i + 4096]
            with self.lock:
                now = time.monotonic()
                start = max(now, self.free_at)
                self.free_at = start + len(piece) / self.bytes_per_s
                wait = self.free_at - now
            time.sleep(wait)
            out.write(piece)

link = Link(rate)

class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def do_HEAD(self):
        self.reply(False)
    def do_GET(self):
        self.reply(True)
    def reply(self, body):
        if latency > 0:
            time.sleep(latency / 1000)
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return
        accepted = {a.split(";")[0].strip() for a in self.headers.get("Accept-Encoding", "").split(",")}
        send, encoding = path, None
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            if enc in accepted and os.path.isfile(path + ext):
                send, encoding = path + ext, enc
                break
        stat = os.stat(path)
        modified = email.utils.formatdate(int(stat.st_mtime), usegmt=True)
        etag = '"%x-%x%s"' % (int(stat.st_mtime), stat.st_size, "-" + encoding if encoding else "")
        fresh = self.headers.get("If-None-Match") == etag or (
            "If-None-Match" not in self.headers and self.headers.get("If-Modified-Since") == modified)
        with open(send, "rb") as f:
            data = f.read()
        self.send_response(304 if fresh else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        # Revalidated on every visit; the service worker keeps the offline copy.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Last-Modified", modified)
        self.send_header("ETag", etag)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if fresh:
            self.end_headers()
            return
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            try:
                link.send(self.wfile, data)
            except (BrokenPipeError, ConnectionResetError):
                pass

http.server.ThreadingHTTPServer.daemon_threads = True
http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=d)).serve_forever()
PY
