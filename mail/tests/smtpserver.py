#!/usr/bin/python3
"""A small SMTP server on loopback for the mail tests.

smtpserver.py OUTDIR MODE USER PASSWORD [CERT KEY] [PORT]
  MODE plain | starttls | tls (TLS from the start)
Requires AUTH with USER and PASSWORD. A recipient whose address begins with
"refuse" is refused with 550. Each message is written to OUTDIR as NNNN.json
(envelope, the logged-in user, the parsed headers and the decoded body).
SMTP_DATA_DELAY (seconds) holds each message that long before the reply.
Prints "PORT n" once listening; ends when its standard input closes.
"""
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


def main():
    outdir, mode, user, password = sys.argv[1:5]
    cert = key = None
    port = 0
    rest = sys.argv[5:]
    if mode != "plain":
        cert, key = rest[0], rest[1]
        rest = rest[2:]
    if rest:
        port = int(rest[0])
    count = [0]
    delay = float(os.environ.get("SMTP_DATA_DELAY", "0"))

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.lower().startswith("refuse"):
                return "550 5.1.1 Mailbox unavailable: " + address
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if delay:
                await asyncio.sleep(delay)
            msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
            sender = msg["from"].addresses[0] if msg["from"] else None
            count[0] += 1
            record = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "auth": session.auth_data.decode() if session.auth_data else "",
                "tls": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
                "subject": str(msg["subject"]),
                "from_name": sender.display_name if sender else "",
                "from_addr": sender.addr_spec if sender else "",
                "to": str(msg["to"]),
                "date": str(msg["date"]),
                "message_id": str(msg["message-id"]),
                "mime_version": str(msg["mime-version"]),
                "content_type": msg.get_content_type(),
                "charset": msg.get_content_charset(),
                # Lines end in CRLF on the wire; the body is compared with LF.
                "body": msg.get_content().replace("\r\n", "\n"),
                "defects": [str(d) for d in msg.defects],
            }
            path = os.path.join(outdir, "%04d.json" % count[0])
            with open(path + ".tmp", "w", encoding="utf-8") as f:
                json.dump(record, f)
            os.rename(path + ".tmp", path)
            return "250 Message accepted"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == user.encode() and auth_data.password == password.encode()
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login)

    context = None
    if cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)

    def factory():
        return SMTP(Handler(), hostname="localhost", authenticator=authenticator, auth_required=True,
                    # aiosmtpd does not see TLS from the start and would
                    # otherwise hide AUTH: the "tls" mode is TLS throughout.
                    auth_require_tls=mode == "starttls",
                    tls_context=context if mode == "starttls" else None,
                    require_starttls=mode == "starttls")

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, "127.0.0.1", port, ssl=context if mode == "tls" else None))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    # Ends when the test closes standard input (or ends).
    loop.run_until_complete(loop.run_in_executor(None, sys.stdin.read))
    server.close()


if __name__ == "__main__":
    main()
