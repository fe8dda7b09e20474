#!/usr/bin/python3
"""Makes the page's font: Plus Jakarta Sans as one variable TrueType file.

Reads the Latin variable WOFF2 of the npm package, writes plain TrueType to
fonts/PlusJakartaSans.ttf in the page build's art folder ($PF_ART_OUT) with
the package's licence beside it, and refuses to write a file that lost the
weight axis or a character the page shows. The converted font is kept in
$PF_ART_CACHE and only remade when its inputs change. Uses Debian's fontTools
(python3-fonttools, python3-brotli).
"""
import os
import shutil
import sys

from fontTools.ttLib import TTFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
PACKAGE = os.path.join(ROOT, 'node_modules', '@fontsource-variable', 'plus-jakarta-sans')
SOURCE = os.path.join(PACKAGE, 'files', 'plus-jakarta-sans-latin-wght-normal.woff2')
LICENCE = os.path.join(PACKAGE, 'LICENSE')
FONT_NAME = 'PlusJakartaSans.ttf'
LICENCE_NAME = 'PlusJakartaSans-OFL.txt'

# Printable ASCII, Latin-1 letters and signs (the soft hyphen is never drawn), and the punctuation the page's
# texts use. The family has no right arrow (→); the page's font stack draws
# that one from the system font.
REQUIRED = (
    [chr(c) for c in range(0x20, 0x7F)]
    + [chr(c) for c in range(0xA0, 0x100) if c != 0xAD]
    + list('‘’“”…–—·•€™')
)
WEIGHTS = (200.0, 800.0)


def problems(font):
    """What makes the font unfit for the page, as readable lines."""
    found = []
    if 'fvar' not in font:
        return ['no variation axes (fvar)']
    axes = {a.axisTag: (a.minValue, a.maxValue) for a in font['fvar'].axes}
    if axes.get('wght') != WEIGHTS:
        found.append(f'weight axis is {axes.get("wght")}, wanted {WEIGHTS}')
    if 'gvar' not in font:
        found.append('no glyph variations (gvar)')
    cmap = font.getBestCmap() or {}
    missing = [ch for ch in REQUIRED if ord(ch) not in cmap]
    if missing:
        found.append('missing characters: ' + ' '.join(f'U+{ord(c):04X}' for c in missing))
    return found


def up_to_date(font_path):
    if not os.path.exists(font_path):
        return False
    newest_input = max(os.path.getmtime(p) for p in (SOURCE, __file__))
    return os.path.getmtime(font_path) >= newest_input


def convert(font_path):
    font = TTFont(SOURCE, recalcTimestamp=False)
    font.flavor = None
    bad = problems(font)
    if bad:
        sys.exit('make-font: the source font is unfit: ' + '; '.join(bad))
    # Unique temporary names: test runs may make the font side by side.
    temp = f'{font_path}.{os.getpid()}.tmp'
    font.save(temp)
    check = problems(TTFont(temp))
    if check:
        os.remove(temp)
        sys.exit('make-font: the written font is unfit: ' + '; '.join(check))
    os.replace(temp, font_path)
    print(f'font made: {FONT_NAME}')


def main():
    out, cache = os.environ.get('PF_ART_OUT'), os.environ.get('PF_ART_CACHE')
    if not out or not cache:
        sys.exit('make-font: run by the page build (tools/build-page.mjs), which names PF_ART_OUT and PF_ART_CACHE')
    if not os.path.exists(SOURCE):
        sys.exit(f'make-font: {SOURCE} is missing; run npm ci first')
    cached = os.path.join(cache, FONT_NAME)
    if not up_to_date(cached):
        convert(cached)
    fonts = os.path.join(out, 'fonts')
    os.makedirs(fonts, exist_ok=True)
    shutil.copyfile(cached, os.path.join(fonts, FONT_NAME))
    shutil.copyfile(LICENCE, os.path.join(fonts, LICENCE_NAME))


if __name__ == '__main__':
    main()
