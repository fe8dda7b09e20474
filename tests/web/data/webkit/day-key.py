#!/usr/bin/python3
"""Day keys in WebKitGTK, the engine of the app's windows, whose date texts
differ from Node's: on a page folder made by the test (index.html with the
season calendar's day key inlined). Prints one JSON object with the keys the
page made. Run under a display (xvfb-run).

usage: day-key.py PAGE_DIR SHOT_DIR
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))
from webkit_pages import folder_server, run_pages  # noqa: E402  (requires the GTK and WebKit versions first)

PAGE, SHOTS = sys.argv[1], sys.argv[2]

MEASURE = r'''
  const t = Date.UTC(2025, 1, 1, 12, 0);
  const late = Date.UTC(2025, 0, 31, 23, 30);
  return JSON.stringify({
    zoned: pfDayKey('Europe/London', t),
    tokyo: pfDayKey('Asia/Tokyo', late),
    none: pfDayKey(null, t),
    refused: pfDayKey('Mars/Olympus_Mons', t),
    plainText: new Intl.DateTimeFormat('en-CA', { timeZone: 'UTC', year: 'numeric', month: '2-digit', day: '2-digit' }).format(t),
  });
'''


def main():
    pages = [{'name': 'dayKey', 'uri': 'pftest://app/index.html', 'width': 400, 'height': 300, 'js': MEASURE,
              'shot': os.path.join(SHOTS, 'day-key-webkit.png')}]
    print(json.dumps(run_pages(folder_server(PAGE), pages)))


if __name__ == '__main__':
    main()
