#!/usr/bin/python3
"""A loopback FTP server for the transfer library's tests.

Serves one user whose home is the given folder (a Log_Bug/ folder is made in it), on 127.0.0.1
port 0, names in GBK and local times in listings. Prints the bound port on its first line of
output, ends on SIGTERM or when its standard input closes. Commands the server saw (the
password never) go to --record.
"""
import argparse
import logging
import os
import sys
import threading
import time

from pyftpdlib import handlers
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.servers import ThreadedFTPServer

ENCODING = "gbk"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--record", help="file receiving the command names the server saw")
    parser.add_argument("--login-without-password", metavar="NAME",
                        help="answer USER of this name with 230")
    parser.add_argument("--document-server-texts", action="store_true",
                        help="the document server's 550 texts for an existing or missing folder")
    parser.add_argument("--total-line", action="store_true", help='listings begin with "total 8"')
    parser.add_argument("--huge-size", action="store_true", help="SIZE answers 3 GiB")
    parser.add_argument("--stall", action="store_true",
                        help="a download's data stalls for two seconds after its first block")
    parser.add_argument("--multiline-greeting", action="store_true")
    args = parser.parse_args()

    os.makedirs(os.path.join(args.home, "Log_Bug"), exist_ok=True)
    record_lock = threading.Lock()

    def record(word):
        if args.record:
            with record_lock, open(args.record, "a") as out:
                out.write(word + "\n")

    class Filesystem(AbstractedFS):
        def format_list(self, basedir, listing, ignore_err=True):
            if args.total_line:
                yield "total 8\r\n".encode(ENCODING)
            for line in super().format_list(basedir, listing, ignore_err):
                yield line.decode("utf8").encode(ENCODING, "replace")

    class StallingProducer(handlers.FileProducer):
        stalled = False

        def more(self):
            chunk = super().more()
            if args.stall and not self.stalled and chunk:
                self.stalled = True
                time.sleep(2)
            return chunk

    handlers.FileProducer = StallingProducer

    class Handler(handlers.FTPHandler):
        def decode(self, raw):
            return raw.decode(ENCODING, self.unicode_errors)

        def push(self, text):
            handlers.asynchat.async_chat.push(self, text.encode(ENCODING, "replace"))

        def handle(self):
            if args.multiline_greeting:
                self.push("220-Loopback test server\r\n220-Second line of the greeting\r\n")
            super().handle()

        def pre_process_command(self, line, cmd, arg):
            record(cmd + (" " + arg if cmd == "TYPE" else ""))
            super().pre_process_command(line, cmd, arg)

        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            if cmd == "NLST" and isinstance(data, bytes):
                data = data.decode("utf8").encode(ENCODING, "replace")
            super().push_dtp_data(data, isproducer, file, cmd)

        def ftp_USER(self, line):
            if args.login_without_password and line == args.login_without_password:
                self.username = line
                self.handle_auth_success(os.path.realpath(args.home), "", "Logged in without a password.")
                return
            super().ftp_USER(line)

        def ftp_MKD(self, path):
            if args.document_server_texts and self.fs.isdir(path):
                self.respond("550 Directory already exists")
                return None
            return super().ftp_MKD(path)

        def ftp_LIST(self, path):
            if args.document_server_texts and not self.fs.lexists(path):
                self.respond("550 Directory not found.")
                return None
            return super().ftp_LIST(path)

        def ftp_SIZE(self, path):
            if args.huge_size:
                self.respond("213 %d" % (3 * 1024 ** 3))
                return
            super().ftp_SIZE(path)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, os.path.realpath(args.home), perm="elradfmwMT")
    if args.login_without_password:
        authorizer.add_user(args.login_without_password, "", os.path.realpath(args.home), perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.abstracted_fs = Filesystem
    Handler.use_gmt_times = False
    Handler.use_sendfile = not args.stall
    Handler.permit_foreign_addresses = False
    Handler.timeout = 60
    Handler.auth_failed_timeout = 0.1
    logging.basicConfig(level=logging.CRITICAL)

    server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)

    def watch_input():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=watch_input, daemon=True).start()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
