#!/usr/bin/env python3
"""The download host of the end-to-end update test: HTTPS on 127.0.0.1,
serving a folder. PORT 0 lets the system choose; READY_FILE gets the port.

  GET /downloads/pennyfold/latest.json  FOLDER/latest.json, or 204 without it
  GET /files/NAME                       FOLDER/files/NAME; while FOLDER/hold exists,
                                        at 16 KiB a second (so a test sees the download)
Every request is appended to FOLDER/requests.log as a JSON line. The test
authority and certificate are made in CERT_DIR (the stand-in's way). Ends
when the process that started it ends.
Usage: update_host.py PORT FOLDER CERT_DIR READY_FILE
"""
import http.server
import json
import os
import ssl
import sys
import threading
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "standin"))
from standin import make_certificates  # noqa: E402


def main():
    port, folder, cert_dir, ready = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    _, pem, key = make_certificates(cert_dir)

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def _empty(self, status):
            self.send_response(status)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            with open(os.path.join(folder, "requests.log"), "a") as log:
                log.write(json.dumps({"path": self.path, "accept": self.headers.get("Accept"),
                                      "user_agent": self.headers.get("User-Agent")}) + "\n")
            if self.path == "/downloads/pennyfold/latest.json":
                manifest = os.path.join(folder, "latest.json")
                if not os.path.exists(manifest):
                    return self._empty(204)
                return self._file(manifest)
            if self.path.startswith("/files/") and "/" not in self.path[7:] and self.path[7:] not in ("", ".", ".."):
                name = self.path[7:]
                path = os.path.join(folder, "files", name)
                if os.path.isfile(path):
                    return self._file(path, paced=True)
            self._empty(404)

        def _file(self, path, paced=False):
            with open(path, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            sent = 0
            # above the updater's slowest allowed pace (8 KiB a second over 30 s)
            while paced and sent < len(body) and os.path.exists(os.path.join(folder, "hold")):
                self.wfile.write(body[sent:sent + 4096])
                self.wfile.flush()
                sent += 4096
                time.sleep(0.25)
            self.wfile.write(body[sent:])
            self.wfile.flush()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(pem, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(ready + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(ready + ".tmp", ready)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)


if __name__ == "__main__":
    main()
