"""The FTP server of the network tests, on 127.0.0.1 and a free port that it
prints as "PORT n" once it listens. Faults on request: a download cut short
but confirmed as whole, an upload after which the server drops every
connection, a PASV reply naming a host other than itself, explicit TLS."""
import argparse
import io
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FileProducer, FTPHandler
from pyftpdlib.servers import FTPServer

ap = argparse.ArgumentParser()
ap.add_argument("--root", required=True)
ap.add_argument("--user", default="temple")
ap.add_argument("--password", default="secret")
ap.add_argument("--cut-download", type=int)
ap.add_argument("--cut-upload", type=int)
ap.add_argument("--masquerade")
ap.add_argument("--tls-cert")
ap.add_argument("--tls-required", action="store_true")
args = ap.parse_args()
logging.basicConfig(level=logging.ERROR)

base = FTPHandler
if args.tls_cert:
    from pyftpdlib.handlers import TLS_FTPHandler
    base = TLS_FTPHandler
    base.certfile = args.tls_cert
    base.tls_control_required = args.tls_required
    base.tls_data_required = args.tls_required


class CutUpload(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.tot_bytes_received >= args.cut_upload:
            self.cmd_channel.close()

    handle_read_event = handle_read


class Handler(base):
    def ftp_RETR(self, file):
        if args.cut_download is None:
            return super().ftp_RETR(file)
        with open(file, "rb") as f:
            data = io.BytesIO(f.read(args.cut_download))
        data.name = file
        self.push_dtp_data(FileProducer(data, self._current_type), isproducer=True, file=data,
                           cmd="RETR")
        return file


if args.cut_upload is not None:
    Handler.dtp_handler = CutUpload
if args.masquerade:
    Handler.masquerade_address = args.masquerade

if args.tls_cert:
    # Clients resume the control channel's TLS session on the data channel.
    Handler.get_ssl_context().set_session_id(b"nettest")

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
Handler.authorizer = authorizer
Handler.banner = "temple test server ready"
Handler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.address[1], flush=True)
sys.stdout.close()
server.serve_forever()
