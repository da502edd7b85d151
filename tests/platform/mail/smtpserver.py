"""An SMTP server for the mail tests, on a free port of 127.0.0.1 or of the address given.

Every message it accepts is written to the output folder as one JSON file with what an
independent reader makes of it (Python's own e-mail parser), plus how the session went
(TLS, login). Every login the client attempts is written there too, whether it succeeds or
not, with whether the session was encrypted. Prints "READY <port>" once it answers.

It can also refuse as a real server does: one recipient ("550 5.1.1 No such user") or every
message once its content has arrived ("554 5.6.0 Message refused"); a refused message is not
written.
"""
import argparse
import base64
import email
import email.policy
import email.utils
import json
import os
import socket
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port(host):
    with socket.socket() as s:
        s.bind((host, 0))
        return s.getsockname()[1]


REFUSED_RECIPIENT = "550 5.1.1 No such user"
REFUSED_MESSAGE = "554 5.6.0 Message refused"


class Handler:
    def __init__(self, folder, refuse_recipient="", refuse_message=False):
        self.folder = folder
        self.count = 0
        self.refuse_recipient = refuse_recipient.lower()
        self.refuse_message = refuse_message

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_recipient and address.lower() == self.refuse_recipient:
            return REFUSED_RECIPIENT
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse_message:
            return REFUSED_MESSAGE
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        header_block = raw.split(b"\r\n\r\n", 1)[0]
        record = {
            "tls": session.ssl is not None,
            "authenticated": bool(session.authenticated),
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "subject": str(message["subject"]),
            "from_name": message["from"].addresses[0].display_name if message["from"] else "",
            "from_address": message["from"].addresses[0].addr_spec if message["from"] else "",
            "to": str(message["to"]),
            "reply_to": str(message["reply-to"] or ""),
            "date": str(message["date"] or ""),
            "message_id": str(message["message-id"] or ""),
            # Every line of the header block ends in CRLF: no bare CR or LF got into a header.
            "bare_breaks": header_block.replace(b"\r\n", b"").count(b"\r") + header_block.replace(b"\r\n", b"").count(b"\n"),
            "raw": raw.decode("utf-8", "replace"),
            "body": "",
            "attachments": [],
        }
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == "attachment" or part.get_filename():
                record["attachments"].append({
                    "filename": part.get_filename(),
                    "content_type": part.get_content_type(),
                    "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
                })
            elif part.get_content_type() == "text/plain" and not record["body"]:
                record["body"] = part.get_content()
        self.count += 1
        path = os.path.join(self.folder, "message-%d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.replace(path + ".tmp", path)
        return "250 Message accepted for delivery"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--refuse-recipient", default="")
    p.add_argument("--refuse-message", action="store_true")
    args = p.parse_args()

    logins = [0]

    def authenticator(server, session, envelope, mechanism, auth_data):
        good = (isinstance(auth_data, LoginPassword)
                and auth_data.login.decode() == args.user
                and auth_data.password.decode() == args.password)
        logins[0] += 1
        path = os.path.join(args.out, "login-%d.json" % logins[0])
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump({"tls": session.ssl is not None, "mechanism": mechanism, "good": good}, f)
        os.replace(path + ".tmp", path)
        # handled=False: the server answers the refusal itself, or a refused login hangs the client.
        return AuthResult(success=good, handled=False)

    tls = None
    if args.cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args.cert, args.key)
    kwargs = dict(authenticator=authenticator, auth_required=bool(args.user))
    if tls:
        kwargs.update(tls_context=tls, require_starttls=True, auth_require_tls=True)
    else:
        kwargs.update(auth_require_tls=False)
    for attempt in range(5):
        port = free_port(args.host)
        handler = Handler(args.out, args.refuse_recipient, args.refuse_message)
        controller = Controller(handler, hostname=args.host, port=port, **kwargs)
        try:
            controller.start()
            break
        except Exception as e:  # the port was taken between the probe and the start
            last = e
            time.sleep(0.2)
    else:
        print("FAILED %s" % last, flush=True)
        return 1
    print("READY %d" % port, flush=True)
    try:
        sys.stdin.read()  # runs until the test closes our input or ends us
    finally:
        controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
