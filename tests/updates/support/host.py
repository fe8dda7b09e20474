#!/usr/bin/env python3
"""A stand-in download host for the update tests: HTTPS on 127.0.0.1.

Each answer is set by routes.json in the served folder, read anew for every
request: {"/path": {"status": 200, "file": "name", "length": true,
"chunk": 4096, "stall_after": null, "declare_length": null}}.
  status         the status code (204 and others send no body)
  file           the body's file in the served folder
  length         send Content-Length (else the body is sent without it and
                 the connection closes at its end)
  declare_length a Content-Length to announce instead of the real one
  chunk          bytes per write
  stall_after    after this many body bytes, send nothing more (and keep the
                 connection open) until the client gives up
  drip_ms        a pause before each chunk after the first (a host that
                 drips its answer)
  head           raw text sent in place of the status line and headers (a
                 host whose head is not HTTP), then the body; the connection
                 closes after it
Every request is appended to requests.log as one JSON line with its path,
Accept and User-Agent headers.
"""
import http.server
import json
import os
import ssl
import sys
import threading
import time


def main():
    folder, cert, key, port_file = sys.argv[1:5]

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            with open(os.path.join(folder, "requests.log"), "a") as log:
                log.write(json.dumps({
                    "path": self.path,
                    "accept": self.headers.get("Accept"),
                    "user_agent": self.headers.get("User-Agent"),
                }) + "\n")
            try:
                with open(os.path.join(folder, "routes.json")) as f:
                    routes = json.load(f)
            except OSError:
                routes = {}
            route = routes.get(self.path)
            if route is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            status = route.get("status", 200)
            body = b""
            if "file" in route:
                with open(os.path.join(folder, route["file"]), "rb") as f:
                    body = f.read()
            if "head" in route:
                self.wfile.write(route["head"].encode("latin-1") + body)
                self.wfile.flush()
                self.close_connection = True
                return
            self.send_response(status)
            if status == 204 or status >= 300:
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if route.get("length", True):
                declared = route.get("declare_length")
                self.send_header("Content-Length", str(declared if declared is not None else len(body)))
            else:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            self.wfile.flush()
            chunk = route.get("chunk", 65536)
            stall_after = route.get("stall_after")
            sent = 0
            while sent < len(body):
                if stall_after is not None and sent >= stall_after:
                    # Hold the connection open, sending nothing.
                    time.sleep(60)
                    return
                if sent and route.get("drip_ms"):
                    time.sleep(route["drip_ms"] / 1000.0)
                piece = body[sent:sent + chunk]
                self.wfile.write(piece)
                self.wfile.flush()
                sent += len(piece)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    # End with the test program: stdin closes when it exits.
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
