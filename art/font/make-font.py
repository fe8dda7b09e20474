#!/usr/bin/python3
"""Makes the page's font: Plus Jakarta Sans as one variable TrueType file.

Reads the Latin variable WOFF2 of the npm package, writes plain TrueType to
build/art/fonts/PlusJakartaSans.ttf with the package's licence beside it,
and refuses to write a file that lost the weight axis or a character the
page shows. Uses Debian's fontTools (python3-fonttools, python3-brotli).
"""
import os
import shutil
import sys

from fontTools.ttLib import TTFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
PACKAGE = os.path.join(ROOT, 'node_modules', '@fontsource-variable', 'plus-jakarta-sans')
SOURCE = os.path.join(PACKAGE, 'files', 'plus-jakarta-sans-latin-wght-normal.woff2')
LICENCE = os.path.join(PACKAGE, 'LICENSE')
OUT_DIR = os.path.join(ROOT, 'build', 'art', 'fonts')
OUT_FONT = os.path.join(OUT_DIR, 'PlusJakartaSans.ttf')
OUT_LICENCE = os.path.join(OUT_DIR, 'PlusJakartaSans-OFL.txt')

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


def up_to_date():
    if not (os.path.exists(OUT_FONT) and os.path.exists(OUT_LICENCE)):
        return False
    newest_input = max(os.path.getmtime(p) for p in (SOURCE, LICENCE, __file__))
    return min(os.path.getmtime(OUT_FONT), os.path.getmtime(OUT_LICENCE)) >= newest_input


def main():
    if not os.path.exists(SOURCE):
        sys.exit(f'make-font: {SOURCE} is missing; run npm ci first')
    if up_to_date():
        return
    font = TTFont(SOURCE)
    font.flavor = None
    bad = problems(font)
    if bad:
        sys.exit('make-font: the source font is unfit: ' + '; '.join(bad))
    os.makedirs(OUT_DIR, exist_ok=True)
    # Unique temporary names: test runs may make the font side by side.
    temp = f'{OUT_FONT}.{os.getpid()}.tmp'
    font.save(temp)
    check = problems(TTFont(temp))
    if check:
        os.remove(temp)
        sys.exit('make-font: the written font is unfit: ' + '; '.join(check))
    os.replace(temp, OUT_FONT)
    licence_temp = f'{OUT_LICENCE}.{os.getpid()}.tmp'
    shutil.copyfile(LICENCE, licence_temp)
    os.replace(licence_temp, OUT_LICENCE)
    print(f'font made: {os.path.relpath(OUT_FONT, ROOT)}')


if __name__ == '__main__':
    main()
