// Every page event the page declares is fired somewhere and heard somewhere:
// an event nobody fires is a listener waiting for nothing, and one nobody
// hears is a call that does nothing. Only its declared owners fire it: the
// start-up (web/main) or the feature named. Read from the declarations and
// the page's sources as they stand.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import { Emitter } from '../../../web/base/event';
import { makePageEvents, ownerOf, pageViewFor, type PageEventName } from '../../../web/features/page-events';
import { makePageRequests, PAGE_REQUEST_OWNERS, requestsViewFor, type PageRequestName } from '../../../web/features/page-requests';
import { root } from '../styles/support/page';

type Source = { piece: string; text: string };

/** The piece a page file belongs to: the start-up, a feature, or the file itself. */
function pieceOf(path: string): string {
  const [top, folder, name] = path.split('/');
  if (top === 'web' && folder === 'main') return 'start-up';
  if (top === 'web' && folder === 'features' && name && !name.endsWith('.ts')) return name;
  return path;
}

function sources(dir: string): Source[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    if (e.isDirectory()) return sources(path);
    return e.name.endsWith('.ts') ? [{ piece: pieceOf(relative(root, path)), text: readFileSync(path, 'utf8') }] : [];
  });
}

describe('the page events', () => {
  const files = sources(join(root, 'web'));
  const page = files.map((f) => f.text).join('\n');
  const declared = Object.keys(makePageEvents()) as PageEventName[];
  const uses = (name: string, how: 'fire' | 'listen') => new RegExp(`\\.${name}\\.${how}\\(`).test(page);
  const firers = (name: string) =>
    [...new Set(files.filter((f) => new RegExp(`\\.${name}\\.fire\\(`).test(f.text)).map((f) => f.piece))].sort();

  it('are declared', () => expect(declared.length).toBeGreaterThan(20));

  it.each(declared)('%s has a firer and a listener', (name) => {
    expect({ name, fired: uses(name, 'fire'), heard: uses(name, 'listen') }).toEqual({ name, fired: true, heard: true });
  });

  it.each(declared)('%s is fired by its one declared owner only', (name) => {
    expect({ name, firers: firers(name) }).toEqual({ name, firers: [ownerOf(name)] });
  });

  it('a feature sees the others\' events to listen to only, its own to fire too', () => {
    const events = makePageEvents();
    const view = pageViewFor(events, 'carts') as unknown as Record<string, unknown>;
    expect(view.onDidNoteOrder).toBe(events.onDidNoteOrder);
    expect(view.onDidAskToAddStore).not.toBeInstanceOf(Emitter);
    expect('fire' in (view.onDidAskToAddStore as object)).toBe(false);
    const heard: string[] = [];
    (view.onDidAskToAddStore as Emitter<[unknown]>).listen(() => heard.push('onDidAskToAddStore'));
    events.onDidAskToAddStore.fire();
    expect(heard).toEqual(['onDidAskToAddStore']);
  });
});

// A request is work one piece does when others ask: exactly that piece serves it,
// and the others only ask. Read from the declarations and the page's sources.
describe('the page requests', () => {
  const files = sources(join(root, 'web'));
  const page = files.map((f) => f.text).join('\n');
  const declared = Object.keys(PAGE_REQUEST_OWNERS) as PageRequestName[];
  const servers = (name: string) =>
    [...new Set(files.filter((f) => new RegExp(`\\.serve\\(\\s*'${name}'`).test(f.text)).map((f) => f.piece))].sort();

  it.each(declared)('%s is served by its one owner and asked for somewhere', (name) => {
    expect({ name, servers: servers(name), asked: new RegExp(`requests\\.${name}\\(`).test(page) })
      .toEqual({ name, servers: [PAGE_REQUEST_OWNERS[name]], asked: true });
  });

  it('a piece serves only its own requests; asking before anyone serves does nothing; a second server is refused', () => {
    const desk = makePageRequests();
    const tips = requestsViewFor(desk, 'tips');
    const shop = requestsViewFor(desk, 'shop');
    shop.hideThingTip();
    expect(() => (shop.serve as (n: PageRequestName, fn: () => void) => unknown)('hideThingTip', () => {})).toThrow(/does not answer/);
    const hid: string[] = [];
    const served = tips.serve('hideThingTip', () => void hid.push('hid'));
    expect(() => desk.serve('hideThingTip', () => {})).toThrow(/answered already/);
    shop.hideThingTip();
    served.dispose();
    shop.hideThingTip();
    expect(hid).toEqual(['hid']);
  });

  it('a wrapped request on the desk sees every piece\'s asks', () => {
    const desk = makePageRequests();
    const asked: (string | null)[] = [];
    desk.openSettings = (tab) => void asked.push(tab);
    requestsViewFor(desk, 'shop').openSettings('set-stamps');
    expect(asked).toEqual(['set-stamps']);
  });
});
