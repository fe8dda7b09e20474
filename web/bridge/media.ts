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

/**
 * Watches the document from now on and moves every `src` of a media element
 * (or of a `source` inside one) that names the page's own origin to a blob:
 * address. The element loses its address at once, so it never tries the one
 * the player cannot read; when the file cannot be read, it gets its address
 * back and reports the failure itself.
 */
export function playOwnMediaFromBlobs(doc: Document, reader: MediaReader): MutationObserver {
  const here = new URL(doc.URL);
  const blobs = new Map<string, Promise<string>>();
  // the address each element got back after its file could not be read: it
  // keeps it rather than being read again and again
  const unread = new WeakMap<Element, string>();

  function blobFor(address: string): Promise<string> {
    let blob = blobs.get(address);
    if (!blob) {
      blob = reader.fetch(address).then((b) => reader.objectUrl(b));
      blobs.set(address, blob);
      // a later element tries the file again
      blob.catch(() => blobs.delete(address));
    }
    return blob;
  }

  function adopt(element: Element): void {
    const raw = element.getAttribute('src');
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
    blobFor(url.href).then(
      (blob) => settle(element, blob + fragment),
      () => {
        unread.set(element, raw);
        settle(element, raw);
      },
    );
  }

  function settle(element: Element, src: string): void {
    // the page gave the element another address in the meantime: that one stands
    if (element.hasAttribute('src')) return;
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
