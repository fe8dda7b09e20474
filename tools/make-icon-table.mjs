// Writes web/ui/icon-paths.ts: the panels' vector icons, one path each in a
// 256 box, read from the installed @phosphor-icons/core package. Run it again
// after changing the list or the package version; the output is committed so
// the page bundle needs nothing at build time.
//
//   node tools/make-icon-table.mjs
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const pkg = join(root, 'node_modules', '@phosphor-icons', 'core');

// Our name, then the set's drawing: "file" in Regular, "file:fill" in Fill.
export const ICON_SOURCES = [
  ['move', 'arrows-out-cardinal'], ['cog', 'gear'], ['close', 'x'], ['bell', 'bell'],
  ['bellOff', 'bell-slash'], ['sound', 'speaker-high'], ['soundOff', 'speaker-x'],
  ['chevron', 'caret-down'], ['eye', 'eye'], ['eyeOff', 'eye-slash'], ['solo', 'user-focus'],
  ['users', 'users'], ['user', 'user'], ['cart', 'shopping-cart'], ['bag', 'shopping-bag'],
  ['tag', 'tag'], ['coin', 'currency-circle-dollar'], ['play', 'play:fill'], ['pause', 'pause:fill'],
  ['gauge', 'gauge'], ['palette', 'palette'], ['spark', 'sparkle'], ['activity', 'pulse'],
  ['check', 'check'], ['phone', 'device-mobile'], ['desktop', 'desktop'], ['star', 'star'],
  ['returning', 'clock-counter-clockwise'], ['store', 'storefront'], ['info', 'info'],
  ['reset', 'arrow-counter-clockwise'], ['turn', 'arrow-clockwise'], ['refresh', 'arrows-clockwise'],
  ['download', 'download-simple'], ['trash', 'trash'], ['plus', 'plus'], ['follow', 'crosshair'],
  ['stairs', 'stairs'], ['dollar', 'currency-dollar'], ['alert', 'warning'],
  ['hourglass', 'hourglass-simple'], ['moon', 'moon'], ['coffee', 'coffee'], ['rabbit', 'rabbit'],
  ['hanger', 'coat-hanger'], ['sofa', 'couch'], ['headphones', 'headphones'], ['food', 'fork-knife'],
  ['car', 'car-profile'], ['music', 'music-notes'], ['scissors', 'scissors'], ['ball', 'basketball'],
  ['paw', 'paw-print'], ['blocks', 'lego'], ['arrowRight', 'arrow-right'], ['street', 'signpost'],
  ['door', 'door-open'], ['lock', 'lock-simple'], ['timer', 'timer'], ['hammer', 'hammer'],
];

/** The package file of one drawing. */
export function iconFile(source) {
  const [file, weight] = source.split(':');
  return weight === 'fill' ? join(pkg, 'assets', 'fill', `${file}-fill.svg`) : join(pkg, 'assets', 'regular', `${file}.svg`);
}

/** The one path element of a drawing; fails on anything else. */
export function pathOf(svg, where) {
  if (!svg.includes('viewBox="0 0 256 256"')) throw new Error(`${where}: not a 256 box`);
  const paths = svg.match(/<path\b[^>]*\/>/g) ?? [];
  const inner = svg.replace(/^<svg[^>]*>/, '').replace(/<\/svg>\s*$/, '');
  if (paths.length !== 1 || inner.trim() !== paths[0]) throw new Error(`${where}: not exactly one path`);
  return paths[0];
}

function main() {
  const version = JSON.parse(readFileSync(join(pkg, 'package.json'), 'utf8')).version;
  const lines = ICON_SOURCES.map(([name, source]) => {
    const path = pathOf(readFileSync(iconFile(source), 'utf8'), source);
    return `  ${name}: ${JSON.stringify(path)},`;
  });
  const text = [
    `// Made by tools/make-icon-table.mjs from @phosphor-icons/core ${version} (MIT,`,
    '// shipped as /licences/phosphor-MIT.txt). Do not edit by hand.',
    '',
    '/** Icon name to the inner markup of its 256 x 256 picture. */',
    'export const ICONS: Readonly<Record<string, string>> = Object.freeze({',
    ...lines,
    '});',
    '',
  ].join('\n');
  writeFileSync(join(root, 'web', 'ui', 'icon-paths.ts'), text);
  console.log(`wrote ${lines.length} icons`);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) main();
