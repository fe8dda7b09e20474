#!/usr/bin/python3
"""Plays the onboarding video in WebKitGTK (the engine of the app's own
windows) the way the welcome screen does, muted, looping and inline, and
reports whether playback advanced. Run under a display (xvfb-run). Prints
one JSON object.

usage: playback.py VIDEO POSTER SHOT
"""
import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))
from webkit_pages import run_pages  # noqa: E402  (requires the GTK and WebKit versions first)

VIDEO, POSTER, SHOT = sys.argv[1:4]

PAGE = b'''<!DOCTYPE html><html><head><meta charset="utf-8">
<style>html,body{margin:0;background:#fff}video{display:block;width:640px;height:360px}</style></head>
<body><video src="onboarding/preview.mp4" poster="onboarding/poster.jpg" autoplay muted loop playsinline
preload="metadata"></video></body></html>'''

# The body of an async function: waits up to 20 s for the clock of the video
# to pass half a second.
WATCH = r'''
  const v = document.querySelector('video');
  const start = Date.now();
  while (v.currentTime < 0.5 && !v.error && Date.now() - start < 20000) {
    await new Promise((done) => setTimeout(done, 100));
  }
  return JSON.stringify({
    currentTime: v.currentTime, duration: v.duration, paused: v.paused, muted: v.muted,
    width: v.videoWidth, height: v.videoHeight, error: v.error ? v.error.code : null,
  });
'''


def serve(request):
    request.finish_error(None)


def main():
    # a folder laid out as the page folder, opened from file:// as the media
    # stack reads local files the way the app's page folder is read
    with tempfile.TemporaryDirectory(prefix='pf-video-') as folder:
        os.mkdir(os.path.join(folder, 'onboarding'))
        shutil.copy(VIDEO, os.path.join(folder, 'onboarding', 'preview.mp4'))
        shutil.copy(POSTER, os.path.join(folder, 'onboarding', 'poster.jpg'))
        with open(os.path.join(folder, 'page.html'), 'wb') as f:
            f.write(PAGE)
        uri = 'file://' + os.path.join(folder, 'page.html')
        pages = [{'name': 'video', 'uri': uri, 'width': 700, 'height': 420, 'js': WATCH, 'shot': SHOT}]
        print(json.dumps(run_pages(serve, pages, limit_seconds=60)))


if __name__ == '__main__':
    main()
