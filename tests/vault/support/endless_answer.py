#!/usr/bin/env python3
"""An HTTPS host on 127.0.0.1 whose answers never end, for the answer ceiling
and the time limit.

POST .../stream/mcp: an event stream of notifications, without a size, for
ever. POST .../json/mcp: one JSON message that never closes, without a size.
POST .../pings/mcp: an event stream of keep-alive comments, one every 100 ms,
for ever.
Usage: endless_answer.py CERT_DIR READY_FILE (CERT_DIR holds server.pem and
server.key); the ready file gets {"port": N}. Ends when its parent does.
"""
import http.server
import json
import os
import ssl
import sys
import threading


def main():
    cert_dir, ready = sys.argv[1:3]

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"  # the body runs until the connection closes

        def log_message(self, *args):
            pass

        def do_POST(self):
            self.rfile.read(int(self.headers.get("content-length", "0")))
            if self.path.startswith("/pings/"):
                return self.pings()
            stream = self.path.startswith("/stream/")
            self.send_response(200)
            self.send_header("content-type", "text/event-stream" if stream else "application/json")
            self.end_headers()
            line = (b'data: {"jsonrpc":"2.0","method":"notifications/progress"}\n' if stream else b"x" * 64)
            if not stream:
                self.wfile.write(b'{"id":1,"result":"')
            try:
                while True:
                    self.wfile.write(line * 256)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass

        def pings(self):
            import time
            self.send_response(200)
            self.send_header("content-type", "text/event-stream")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b": ping\n\n")
                    self.wfile.flush()
                    time.sleep(0.1)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(cert_dir, "server.pem"), os.path.join(cert_dir, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(ready + ".tmp", "w") as f:
        json.dump({"port": server.server_address[1]}, f)
    os.rename(ready + ".tmp", ready)
    parent = os.getppid()

    def watch_parent():
        import time
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
