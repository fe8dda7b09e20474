#!/usr/bin/env bash
# Packs an install tree into a signed update: OUT/pennyfold-VERSION.tar and
# OUT/latest.json offering it at BASE_URL/pennyfold-VERSION.tar.
# Usage: make_update.sh TREE VERSION SECRET_KEY BASE_URL OUT
set -euo pipefail
tree=$1 version=$2 key=$3 base=$4 out=$5
mkdir -p "$out"
name="pennyfold-$version.tar"
[ -x "$tree/bin/pennyfold" ] || { echo "no executable bin/pennyfold in $tree" >&2; exit 1; }
tar --format=gnu --owner=0 --group=0 --numeric-owner --dereference -C "$tree" -cf "$out/$name" .
minisign -S -s "$key" -m "$out/$name" -x "$out/$name.minisig" \
  -t "timestamp:$(date +%s)	file:$name	version:$version" >/dev/null
case "$(uname -m)" in aarch64|arm64) cpu=aarch64 ;; *) cpu=x86_64 ;; esac
python3 - "$version" "$base/$name" "$(base64 -w0 "$out/$name.minisig")" "linux-$cpu-tar" > "$out/latest.json" <<'PY'
import json, sys
version, url, signature, key = sys.argv[1:5]
print(json.dumps({"version": version, "platforms": {key: {"url": url, "signature": signature}}}))
PY
