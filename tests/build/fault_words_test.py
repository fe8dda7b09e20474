#!/usr/bin/env python3
"""The vault's build holds its fault words against the page's: fault_words.cpp
compiles with the header made from web/data/faults.ts, and stops with a
planted header whose list differs (a word swapped, one missing, one extra).

Usage: fault_words_test.py <build folder> <source folder>
"""
import json
import os
import subprocess
import sys
import tempfile

from layers_test import probe_command

CHECK = "src/vault/fault_words.cpp"
MESSAGE = "name different fault words"


def planted_header(words):
    items = "".join('    "%s",\n' % w for w in words)
    return ("#pragma once\n#include <array>\n#include <string_view>\n"
            "namespace pf::vault::detail {\n"
            "inline constexpr std::array<std::string_view, %d> kPageFaultWords = {\n%s};\n}\n" % (len(words), items))


def page_words(source):
    script = ("import { importPageModule } from './tools/page-module.mjs';"
              "const m = await importPageModule('./web/data/faults.ts');"
              "console.log(JSON.stringify(m.FAULT_CODES));")
    out = subprocess.run(["node", "--input-type=module", "-e", script], cwd=source,
                         capture_output=True, text=True, check=True)
    return json.loads(out.stdout)


def compile_check(entry, include_first=None):
    args = probe_command(entry, entry["file"])
    if include_first:
        args = args[:1] + ["-I", include_first] + args[1:]
    run = subprocess.run(args, cwd=entry["directory"], capture_output=True, text=True)
    return run.returncode == 0, run.stderr


def main():
    build, source = sys.argv[1], os.path.realpath(sys.argv[2])
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f)
                   if os.path.relpath(os.path.realpath(e["file"]), source) == CHECK]
    if not entries:
        print("FAIL: no compile command for", CHECK)
        return 1
    entry = entries[0]
    words = page_words(source)
    failures = []
    ok, err = compile_check(entry)
    if not ok:
        failures.append("the check does not pass with the page's own words:\n" + err)
    planted = {
        "two words swapped": [words[1], words[0]] + words[2:],
        "a word missing": words[:-1],
        "an extra word": words + ["unheard-of"],
    }
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "vault"))
        for what, list_ in planted.items():
            with open(os.path.join(folder, "vault", "page_fault_words.h"), "w") as f:
                f.write(planted_header(list_))
            ok, err = compile_check(entry, folder)
            if ok or MESSAGE not in err:
                failures.append("the build goes on with %s:\n%s" % (what, err))
    for f in failures:
        print("FAIL:", f)
    print("%d fault word checks failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
