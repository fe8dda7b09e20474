#!/usr/bin/env python3
"""The build keeps the toolkits inside the platform layer: a source anywhere
else, compiled with exactly the flags its own library gives it, cannot include
a GTK, GLib, WebKit, libsecret or libnotify header. The same probe compiles
with the platform layer's flags, so a failure means the layer, not the probe.

Usage: layers_test.py <build folder> <source folder>
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

TOOLKIT_HEADERS = ["gtk/gtk.h", "glib.h", "webkit2/webkit2.h", "libsecret/secret.h", "libnotify/notify.h"]
# One source of every library and test program outside the platform layer.
OUTSIDE = ["src/base/", "src/manifest/", "src/vault/", "src/updates/", "src/shell/",
           "tests/shell/", "tests/vault/", "tests/updates/", "tests/manifest/", "tests/platform/"]


def probe_command(entry, probe):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-MD", "-MMD") or a == entry["file"]:
            continue
        out.append(a)
    return out + ["-fsyntax-only", probe]


def compiles(entry, header, folder):
    probe = os.path.join(folder, "probe.cpp")
    with open(probe, "w") as f:
        f.write('#include <%s>\nint main() { return 0; }\n' % header if header else 'int main() { return 0; }\n')
    run = subprocess.run(probe_command(entry, probe), cwd=entry["directory"], capture_output=True, text=True)
    return run.returncode == 0, run.stderr


def main():
    build, source = sys.argv[1], os.path.realpath(sys.argv[2])
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)

    def first_under(prefix):
        for e in entries:
            rel = os.path.relpath(os.path.realpath(e["file"]), source)
            if rel.startswith(prefix):
                return e
        return None

    failures = []
    with tempfile.TemporaryDirectory() as folder:
        inside = first_under("src/platform/gtk/")
        if not inside:
            failures.append("no compile command for src/platform/gtk/")
        else:
            for h in TOOLKIT_HEADERS:
                ok, err = compiles(inside, h, folder)
                if not ok:
                    failures.append("the platform layer cannot include <%s>:\n%s" % (h, err))
        for prefix in OUTSIDE:
            entry = first_under(prefix)
            if not entry:
                failures.append("no compile command for " + prefix)
                continue
            ok, err = compiles(entry, None, folder)
            if not ok:
                failures.append("the plain probe does not compile with the flags of %s:\n%s" % (prefix, err))
                continue
            for h in TOOLKIT_HEADERS:
                ok, _ = compiles(entry, h, folder)
                if ok:
                    failures.append("%s compiles with <%s>" % (os.path.relpath(entry["file"], source), h))
    for f in failures:
        print("FAIL:", f)
    print("%d layer checks failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
