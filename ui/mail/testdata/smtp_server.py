#!/usr/bin/python3
"""A local SMTP server for the e-mail tests (aiosmtpd).

Usage: smtp_server.py LOG MODE [CERT KEY]
  MODE: plain | starttls | implicit
Listens on 127.0.0.1 at a free port and prints that port on its first line.
Every session event goes to LOG as one JSON object per line:
  {"ev": "connect", "peer": port}
  {"ev": "auth", "peer": port, "ok": bool}
  {"ev": "mail", "peer": port, "from": addr}
  {"ev": "rcpt", "peer": port, "to": addr}
  {"ev": "data", "peer": port, "size": n, "subject": ..., "from": ...,
   "to": ..., "date": ..., "message_id": ..., "defects": n,
   "text": ..., "text_type": ..., "attachments": [{"name", "type", "data"}]}
Accepts the login "user" / "secret"; refuses recipients starting with "reject". Stops on SIGTERM.
"""
import asyncio
import base64
import email
import email.policy
import json
import signal
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult

log_path, mode = sys.argv[1], sys.argv[2]
cert = key = None
if mode != "plain":
    cert, key = sys.argv[3], sys.argv[4]


def record(obj):
    with open(log_path, "a", encoding="utf-8") as f:
        f.write(json.dumps(obj) + "\n")


def peer(session):
    return session.peer[1] if session.peer else 0


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login == b"user" and auth_data.password == b"secret"
    tls = session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None
    record({"ev": "auth", "peer": peer(session), "ok": ok, "tls": tls})
    # Not "handled": the server itself answers 535 to a refused login.
    return AuthResult(success=ok, handled=False)


class RecordingSMTP(SMTP):
    def connection_made(self, transport):
        super().connection_made(transport)
        record({"ev": "connect", "peer": peer(self.session)})


class Handler:
    async def handle_MAIL(self, server, session, envelope, address, options):
        record({"ev": "mail", "peer": peer(session), "from": address})
        envelope.mail_from = address
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        record({"ev": "rcpt", "peer": peer(session), "to": address})
        if address.startswith("reject"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain", "html"))
        atts = []
        for part in msg.iter_attachments():
            atts.append({"name": part.get_filename(), "type": part.get_content_type(),
                         "data": base64.b64encode(part.get_content()).decode()
                         if isinstance(part.get_content(), bytes) else part.get_content()})
        defects = len(msg.defects) + sum(len(p.defects) for p in msg.walk())
        record({"ev": "data", "peer": peer(session), "size": len(raw),
                "subject": str(msg["subject"]), "from": str(msg["from"]), "to": str(msg["to"]),
                "date": str(msg["date"]), "message_id": str(msg["message-id"]),
                "defects": defects,
                "text": body.get_content() if body is not None else None,
                "text_type": body.get_content_type() if body is not None else None,
                "attachments": atts})
        return "250 Message accepted"


def main():
    tls_context = None
    if cert:
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(cert, key)
    kw = dict(authenticator=authenticator, auth_require_tls=False,
              decode_data=False, hostname="localhost")
    if mode == "starttls":
        kw.update(tls_context=tls_context, require_starttls=True)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        lambda: RecordingSMTP(Handler(), loop=loop, **kw), host="127.0.0.1", port=0,
        ssl=tls_context if mode == "implicit" else None))
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.run_forever()


main()
