"""The HTTP server of the network tests, on 127.0.0.1 and a free port that it
prints as "PORT n" once it listens: the update server's short answer, a long
one, and refusals."""
import http.server
import sys

ANSWERS = {
    "/tpvdll/tpvapi.dll": (200, b"OK12345678 and the rest   "),
    "/short": (200, b"fine   "),
    "/long": (200, bytes(ord("a") + i % 26 for i in range(2000))),
    "/moved": (302, b""),
    "/missing": (404, b"not here"),
    "/broken": (500, b"broken"),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        status, body = ANSWERS.get(self.path, (404, b"not here"))
        self.send_response(status)
        if status == 302:
            self.send_header("Location", "/short")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.server_address[1], flush=True)
sys.stdout.close()
server.serve_forever()
