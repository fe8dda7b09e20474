#!/usr/bin/python3
"""Writes the fuzz targets' seed inputs into corpus/<target>/, from the cases
the unit tests use. Run again after adding cases; files found by fuzzing are
kept beside the seeds (their names are content hashes)."""
import base64
import io
import os
import subprocess
import sys
import tarfile
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def seeds(target, cases):
    for i, data in enumerate(cases):
        write(target, "%02d" % i, data)


seeds("loopback_request", [
    "GET /callback?code=abc&state=s1&iss=https%3A%2F%2Fissuer.example HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
    "GET /callback?code=a+b&state=s%201&state=second HTTP/1.1\r\n\r\n",
    "POST /callback?code=x HTTP/1.1\r\n\r\n",
    "GET /added?result=added&store=fern-and-moss&state=s1 HTTP/1.1\r\n",
    "GET\u3000/callback?code=%ZZ&state=\u2003HTTP/1.1\r\n".encode(),
    b"GET /callback?code=\xff\xfe&state=\xc3 HTTP/1.1\n",
    "GET /callback HTTP/1.1",
    "",
])
seeds("event_stream", [
    'event: message\ndata: {"jsonrpc":"2.0","id":7,"result":{"content":[]}}\n\n',
    'data: {"jsonrpc":"2.0","id":6,"result":{}}\r\n\r\ndata:{"jsonrpc":"2.0","id":7,"error":{"message":"no"}}\r\n',
    ': keep-alive\n\ndata: {"id":7}\ndata: not json\ndata: {"id":"7","result":1}\n',
    'data: {"jsonrpc":"2.0","id":7,"result":{"a":"\u00e9"}}',
    b'data: {"id":7,"result":"\xff"}\n',
])
seeds("tool_answer", [
    '{"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"{}"}],"structuredContent":{"a":1}}}',
    '{"jsonrpc":"2.0","id":1,"result":{"isError":true,"content":[{"type":"text","text":"store_gone"}]}}',
    '{"jsonrpc":"2.0","id":1,"error":{"code":-32000,"message":"monthly_limit"}}',
    '{"error":"refused"}', '[]', 'null', '{"result":null}', 'not json', b'{"result":"\xc3\x28"}',
    '{"id":1,"result":{"events":[{"id":"e1","amount":1e400},{"id":"e2","amount":-1E+400,"percent":1e-400}]}}',
    '{"id":1,"result":{"count":' + "9" * 400 + ',"text":"1e400","half":"\\ud83d"}}',
])
seeds("token_answer", [
    '{"access_token":"at-1","token_type":"Bearer","expires_in":3600,"refresh_token":"rt-1","scope":"mcp:tools"}',
    '{"access_token":"at-1","token_type":"Bearer","expires_in":3600}',
    '{"access_token":"","token_type":"Bearer","expires_in":-5}',
    '{"access_token":"a","token_type":"bearer","expires_in":1e400}',
    '{"access_token":"a","access_token":"b","token_type":"Bearer","expires_in":1}',
    '{"access_token":5}', '"text"', '',
])
seeds("stored_connection", [
    '{"client_id":"c-1","access":"at","access_exp":1766000000,"refresh":"rt","scope":"mcp:tools"}',
    '{"client_id":"c-1","access":"at","access_exp":-1,"refresh":"rt","scope":""}',
    '{"client_id":"c-1","access":"at","access_exp":1,"refresh":"rt","scope":"s","extra":1}',
    '{"client_id":"c-1","client_id":"c-2","access":"a","access_exp":1,"refresh":"r","scope":"s"}',
    '{"client_id":"\\u00e9","access":"a","access_exp":18446744073709551615,"refresh":"r","scope":"s"} x',
])
seeds("update_prefs", [
    '{"autoCheck":true,"autoDownload":false}', '[true,false]', '[false]', ' \n{}\r\n',
    '{"autoCheck":1}', '{"autoCheck":true,"autoCheck":false}', '[true,true,true]', '{"other":[1,2]}', '',
])
MANIFEST = ('{"version":"%s","notes":"Fixes","pub_date":"2026-12-01T10:00:00Z",'
            '"platforms":{"linux-x86_64":{"url":"https://updates.example/p-%s.tar","signature":"c2ln"}}}')
seeds("update_manifest", [
    MANIFEST % ("1.5.0", "1.5.0"), MANIFEST % ("1.4.0", "1.4.0"), MANIFEST % ("v2.0.0-rc.1", "2"),
    '{"version":"1.5.0","url":"https://updates.example/p.tar","signature":"c2ln"}',
    '{"version":"1.5.0","pub_date":"2026-02-30T10:00:00Z","url":"u","signature":"s"}',
    '{"version":"1.5.0","platforms":{"darwin-aarch64":{"url":"u","signature":"s"}}}',
    '{"version":"1.5","notes":5}', '[]', '',
])

# A real key and signature from minisign, with and without the version field.
with tempfile.TemporaryDirectory() as tmp:
    key, pub, msg = (os.path.join(tmp, n) for n in ("k.key", "k.pub", "update.tar"))
    open(msg, "wb").write(b"update bytes")
    subprocess.run(["minisign", "-G", "-W", "-s", key, "-p", pub], check=True, capture_output=True)
    cases = [base64.b64encode(open(pub, "rb").read())]
    for comment in ("timestamp:1766000000\tfile:update.tar\tversion:1.5.0", "no version here"):
        subprocess.run(["minisign", "-S", "-s", key, "-m", msg, "-t", comment], check=True, capture_output=True)
        cases.append(base64.b64encode(open(msg + ".minisig", "rb").read()))
    cases += [base64.b64encode(b"untrusted comment: x\nRWQ=\n"), b"version:1.5.0\tversion:2", b"!!not base64"]
    seeds("minisign", cases)

seeds("version_text", ["1.2.3", "v1.2.3", "1.2.3-beta.1+build.5", "1.2.3-rc.1", "01.2.3", "1.2", "1.2.3.4",
                       "1.2.3-", "18446744073709551616.0.0", ""])
seeds("service_address", ["https://orvane.example", "https://orvane.example:443/", "https://127.0.0.1:18443",
                          "http://orvane.example", "https://user@orvane.example", "https://orvane.example/path",
                          "https://orvane.example:0", "https://[::1]:8443", "HTTPS://Orvane.Example", "https://"])
seeds("link_policy", ["https://admin.shopify.com/store/fern-and-moss/apps", "https://apps.shopify.com/pennyfold",
                      "https://fern-and-moss.myshopify.com", "https://fern-and-moss.myshopify.com/products/x",
                      "http://admin.shopify.com/", "https://admin.shopify.com.evil.example/",
                      "javascript:alert(1)", "https://x.myshopify.com@evil.example/"])
seeds("asset_path", ["/", "/index.html", "/index.html?mini=1#top", "/assets/../index.html",
                     "/%2e%2e/%2e%2e/etc/passwd", "//index.html", "/%FF%FE", "/settings/", "/a%2Fb", ""])


def tar(entries, fmt=tarfile.USTAR_FORMAT):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=fmt) as t:
        for name, kind, data in entries:
            info = tarfile.TarInfo(name)
            info.type = kind
            info.mode = 0o755 if kind == tarfile.DIRTYPE else 0o644
            if kind == tarfile.SYMTYPE or kind == tarfile.LNKTYPE:
                info.linkname = data.decode()
                t.addfile(info)
            elif kind == tarfile.REGTYPE:
                info.size = len(data)
                t.addfile(info, io.BytesIO(data))
            else:
                t.addfile(info)
    return out.getvalue()


REG, DIR = tarfile.REGTYPE, tarfile.DIRTYPE
seeds("update_archive", [
    tar([("app", DIR, b""), ("app/pennyfold", REG, b"\x7fELF binary"), ("app/share/readme.txt", REG, b"hi")]),
    tar([("../evil", REG, b"x")]),
    tar([("/abs/evil", REG, b"x")]),
    tar([("app/link", tarfile.SYMTYPE, b"../../outside")]),
    tar([("app/hard", tarfile.LNKTYPE, b"/etc/passwd")]),
    tar([("app/dev", tarfile.CHRTYPE, b"")]),
    tar([("app/" + "long" * 40 + "/file", REG, b"pax long name")], tarfile.PAX_FORMAT),
    tar([("app/" + "gnu" * 60, REG, b"gnu long name")], tarfile.GNU_FORMAT),
    tar([("app/a/../../b", REG, b"x")]),
    b"not a tar at all",
])
print("seeds written under", os.path.join(HERE, "corpus"), file=sys.stderr)
