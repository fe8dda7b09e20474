// @vitest-environment happy-dom
// Media of the page's own origin moves to blob: addresses read with fetch();
// other addresses stay as the page wrote them.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { needsMediaDetour, playOwnMediaFromBlobs } from '../../../web/bridge/media';

const PAGE = 'pennyfold://app/index.html';

/**
 * A reader whose files are the given addresses; each fetch waits until
 * `release` (all, in the order asked) or `releaseFirst` (the oldest only). A
 * missing file fails, or with `missing: 'page'` comes back as the page itself,
 * as the app's server answers it (200, text/html).
 */
function fakeReader(files: string[], options: { missing?: 'fail' | 'page' } = {}) {
  const asked: string[] = [];
  const waiting: (() => void)[] = [];
  let made = 0;
  const reader = {
    fetch: (address: string) => {
      asked.push(address);
      return new Promise<Blob>((done, fail) =>
        waiting.push(() => {
          if (files.includes(address)) done(new Blob([address], { type: 'video/mp4' }));
          else if (options.missing === 'page') done(new Blob(['<!doctype html><title>Pennyfold</title>'], { type: 'text/html' }));
          else fail(new Error('missing'));
        }),
      );
    },
    objectUrl: (blob: Blob) => `blob:pennyfold://app/${++made}-${blob.size}`,
  };
  // the answers, their blobs and the observer's turn
  const turns = async () => {
    for (let i = 0; i < 5; i++) await new Promise((r) => setTimeout(r, 0));
  };
  const release = async () => {
    while (waiting.length) waiting.shift()!();
    await turns();
  };
  const releaseFirst = async () => {
    waiting.shift()?.();
    await turns();
  };
  return { reader, asked, release, releaseFirst };
}

let observer: MutationObserver | null = null;
afterEach(() => {
  observer?.disconnect();
  observer = null;
  document.body.innerHTML = '';
});

/** A document at the app's own address, watched with the given reader. */
function watch(reader: ReturnType<typeof fakeReader>['reader']) {
  const doc = document.implementation.createHTMLDocument('page');
  Object.defineProperty(doc, 'URL', { value: PAGE });
  Object.defineProperty(doc, 'baseURI', { value: PAGE });
  observer = playOwnMediaFromBlobs(doc, reader);
  return doc;
}

const settled = () => new Promise((r) => setTimeout(r, 0));

describe('media of the own origin', () => {
  it.each([
    ['a root-relative address', '/onboarding/preview.mp4', 'pennyfold://app/onboarding/preview.mp4', ''],
    ['a relative address', 'onboarding/preview.mp4', 'pennyfold://app/onboarding/preview.mp4', ''],
    ['a whole address', 'pennyfold://app/onboarding/preview.mp4', 'pennyfold://app/onboarding/preview.mp4', ''],
    ['a media fragment', '/onboarding/preview.mp4#t=2', 'pennyfold://app/onboarding/preview.mp4', '#t=2'],
  ])('plays %s from a blob, without trying the address first', async (_, src, read, fragment) => {
    const { reader, asked, release } = fakeReader([read]);
    const doc = watch(reader);
    doc.body.innerHTML = `<div><video src="${src}" autoplay muted loop playsinline></video></div>`;
    await settled();
    const video = doc.querySelector('video')!;
    expect(video.hasAttribute('src')).toBe(false);
    await release();
    expect(asked).toEqual([read]);
    expect(video.getAttribute('src')).toBe(`blob:pennyfold://app/1-${read.length}${fragment}`);
    expect(video.hasAttribute('autoplay') && video.hasAttribute('loop')).toBe(true);
  });

  it('reads one file once for every element that plays it, and follows addresses set later', async () => {
    const { reader, asked, release } = fakeReader(['pennyfold://app/a.mp4', 'pennyfold://app/b.mp4']);
    const doc = watch(reader);
    doc.body.innerHTML = '<video src="/a.mp4"></video><audio src="/a.mp4"></audio><video id="late"></video>';
    await settled();
    (doc.getElementById('late') as HTMLVideoElement).src = '/b.mp4';
    await settled();
    await release();
    expect(asked).toEqual(['pennyfold://app/a.mp4', 'pennyfold://app/b.mp4']);
    const srcs = [...doc.querySelectorAll('video, audio')].map((e) => e.getAttribute('src'));
    expect(srcs[0]).toMatch(/^blob:/);
    expect(srcs[1]).toBe(srcs[0]);
    expect(srcs[2]).toMatch(/^blob:/);
    expect(srcs[2]).not.toBe(srcs[0]);
  });

  it('moves a source inside a media element and has the element load again', async () => {
    const { reader, release } = fakeReader(['pennyfold://app/a.mp4']);
    const doc = watch(reader);
    doc.body.innerHTML = '<video><source src="/a.mp4" type="video/mp4"></video>';
    await settled();
    const video = doc.querySelector('video')!;
    const load = vi.spyOn(video, 'load');
    await release();
    expect(doc.querySelector('source')!.getAttribute('src')).toMatch(/^blob:/);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['fails to be read', 'fail' as const],
    ['is answered with the page instead', 'page' as const],
  ])('gives a missing file that %s its address back once, and tries it again for another element', async (_, missing) => {
    const { reader, asked, release } = fakeReader([], { missing });
    const doc = watch(reader);
    doc.body.innerHTML = '<video src="/gone.mp4"></video>';
    await settled();
    await release();
    expect(doc.querySelector('video')!.getAttribute('src')).toBe('/gone.mp4');
    expect(asked).toEqual(['pennyfold://app/gone.mp4']);
    doc.body.insertAdjacentHTML('beforeend', '<video id="again" src="/gone.mp4"></video>');
    await settled();
    await release();
    expect(asked).toEqual(['pennyfold://app/gone.mp4', 'pennyfold://app/gone.mp4']);
    expect(doc.getElementById('again')!.getAttribute('src')).toBe('/gone.mp4');
  });

  it('keeps an address the page set while the file was being read', async () => {
    const { reader, release } = fakeReader(['pennyfold://app/a.mp4']);
    const doc = watch(reader);
    doc.body.innerHTML = '<video src="/a.mp4"></video>';
    await settled();
    const video = doc.querySelector('video')!;
    video.setAttribute('src', 'https://cdn.example.com/b.mp4');
    await release();
    expect(video.getAttribute('src')).toBe('https://cdn.example.com/b.mp4');
  });
});

describe('an address that changes while its file is read', () => {
  it('ends on the latest own address when the earlier read ends first', async () => {
    const { reader, asked, releaseFirst } = fakeReader(['pennyfold://app/a.mp4', 'pennyfold://app/b.mp4']);
    const doc = watch(reader);
    doc.body.innerHTML = '<video src="/a.mp4"></video>';
    await settled();
    const video = doc.querySelector('video')!;
    video.setAttribute('src', '/b.mp4');
    await settled();
    expect(asked).toEqual(['pennyfold://app/a.mp4', 'pennyfold://app/b.mp4']);
    await releaseFirst();
    expect(video.hasAttribute('src')).toBe(false);
    await releaseFirst();
    expect(video.getAttribute('src')).toBe(`blob:pennyfold://app/2-${'pennyfold://app/b.mp4'.length}`);
  });

  it.each([
    ['a file that is read', ['pennyfold://app/a.mp4']],
    ['a file that cannot be read', []],
  ])('stays without an address when the page removes it while %s', async (_, files) => {
    const { reader, release } = fakeReader(files);
    const doc = watch(reader);
    doc.body.innerHTML = '<video src="/a.mp4"></video>';
    await settled();
    const video = doc.querySelector('video')!;
    video.removeAttribute('src');
    await release();
    expect(video.hasAttribute('src')).toBe(false);
    // an address set again afterwards is read and played as any other
    video.setAttribute('src', '/a.mp4');
    await settled();
    await release();
    expect(video.getAttribute('src')).toBe(files.length ? `blob:pennyfold://app/1-${files[0]!.length}` : '/a.mp4');
  });
});

describe('other media', () => {
  it.each([
    ['another origin', 'https://cdn.example.com/a.mp4'],
    ['another host on the scheme', 'pennyfold://other/a.mp4'],
    ['a blob', 'blob:pennyfold://app/1234'],
    ['data', 'data:video/mp4;base64,AAAA'],
  ])('leaves %s alone', async (_, src) => {
    const { reader, asked, release } = fakeReader([]);
    const doc = watch(reader);
    doc.body.innerHTML = `<video src="${src}"></video><img src="/icons/app.png">`;
    await settled();
    await release();
    expect(asked).toEqual([]);
    expect(doc.querySelector('video')!.getAttribute('src')).toBe(src);
    expect(doc.querySelector('img')!.getAttribute('src')).toBe('/icons/app.png');
  });

  it.each([
    ['pennyfold:', true],
    ['http:', false],
    ['https:', false],
    ['file:', false],
  ])('a page on %s needs the detour: %s', (protocol, needed) => {
    expect(needsMediaDetour(protocol)).toBe(needed);
  });
});
