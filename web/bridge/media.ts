// WebKitGTK hands a media element's address straight to GStreamer, which reads
// only http(s), blob and file addresses: a video on the app's own scheme fails
// with "source not supported" before a byte of it is asked for, while fetch()
// reads the very same file through the shell's asset server. So each media
// address of the page's own origin is read once with fetch() and the element
// plays it from a blob: address instead. The blob addresses are kept for the
// page's life: a looping or seeking element reads its blob again.

/** How the page's media files are read; fetch rejects when a file cannot be had. */
export interface MediaReader {
  fetch(address: string): Promise<Blob>;
  objectUrl(blob: Blob): string;
}

/** Whether media of a page on this protocol needs the detour (the player reads the others itself). */
export function needsMediaDetour(protocol: string): boolean {
  return !['http:', 'https:', 'file:', 'blob:', 'data:', 'about:'].includes(protocol);
}

const MEDIA = 'video, audio, video > source, audio > source';

/** Whether a read file is media at all: the page's server answers a missing file with its page. */
function isMedia(blob: Blob): boolean {
  return /^(audio|video)\//i.test(blob.type);
}

/**
 * Watches the document from now on and moves every `src` of a media element
 * (or of a `source` inside one) that names the page's own origin to a blob:
 * address. The element loses its address at once, so it never tries the one
 * the player cannot read; when the file cannot be read (or is no media), it
 * gets its address back and reports the failure itself. A read that ends
 * applies only while the element still wants that address: a newer `src`, or
 * one the page removed, stands.
 */
export function playOwnMediaFromBlobs(doc: Document, reader: MediaReader): MutationObserver {
  const here = new URL(doc.URL);
  const blobs = new Map<string, Promise<string>>();
  // the address each element got back after its file could not be read: it
  // keeps it rather than being read again and again
  const unread = new WeakMap<Element, string>();
  // the address each element waits for while its file is read
  const wanted = new WeakMap<Element, string>();
  const watchedRemoval = new WeakSet<Element>();

  function blobFor(address: string): Promise<string> {
    let blob = blobs.get(address);
    if (!blob) {
      blob = reader.fetch(address).then((b) => {
        if (!isMedia(b)) throw new Error(`${address}: not media (${b.type || 'no type'})`);
        return reader.objectUrl(b);
      });
      blobs.set(address, blob);
      // a later element tries the file again
      blob.catch(() => blobs.delete(address));
    }
    return blob;
  }

  // The detour already took the element's `src` away, so the page removing it
  // changes nothing the observer could see: the removal itself is what tells.
  function watchRemoval(element: Element): void {
    if (watchedRemoval.has(element)) return;
    watchedRemoval.add(element);
    const remove = element.removeAttribute;
    Object.defineProperty(element, 'removeAttribute', {
      configurable: true,
      writable: true,
      value(name: string): void {
        if (name.toLowerCase() === 'src') wanted.delete(element);
        remove.call(element, name);
      },
    });
  }

  function adopt(element: Element): void {
    const raw = element.getAttribute('src');
    if (raw === null) return; // none, or the detour's own removal
    // whatever address the page set replaces one being read
    wanted.delete(element);
    if (!raw || unread.get(element) === raw) return;
    let url: URL;
    try {
      url = new URL(raw, doc.baseURI);
    } catch {
      return;
    }
    if (url.protocol !== here.protocol || url.host !== here.host) return;
    const fragment = url.hash; // a media fragment such as #t=2 still applies
    url.hash = '';
    element.removeAttribute('src');
    wanted.set(element, raw);
    watchRemoval(element);
    blobFor(url.href).then(
      (blob) => settle(element, raw, blob + fragment),
      () => {
        if (wanted.get(element) === raw) unread.set(element, raw);
        settle(element, raw, raw);
      },
    );
  }

  function settle(element: Element, raw: string, src: string): void {
    // the page moved on while the file was read: its choice stands
    if (wanted.get(element) !== raw || element.hasAttribute('src')) return;
    wanted.delete(element);
    element.setAttribute('src', src);
    const media = element.localName === 'source' ? element.parentElement : null;
    // a source's new address counts only when its element loads again
    if (media instanceof HTMLMediaElement) media.load();
  }

  function visit(node: Node): void {
    if (!(node instanceof Element)) return;
    if (node.matches(MEDIA)) adopt(node);
    node.querySelectorAll(MEDIA).forEach(adopt);
  }

  const observer = new MutationObserver((records) => {
    for (const r of records) {
      if (r.type === 'attributes') visit(r.target);
      else r.addedNodes.forEach(visit);
    }
  });
  observer.observe(doc, { childList: true, subtree: true, attributes: true, attributeFilter: ['src'] });
  if (doc.documentElement) visit(doc.documentElement);
  return observer;
}
