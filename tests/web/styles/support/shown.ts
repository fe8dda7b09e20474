// Measures, in the page, what a view shows: each named element visible, inside
// the window and with none of its text cut off, and groups of elements that
// must not cover one another. Answers one readable line per problem.
import type { Page } from 'playwright-core';

export interface Want {
  /** Selectors of elements that must show (the first match of each). */
  visible: string[];
  /** Groups of selectors whose elements must not overlap each other. */
  apart?: string[][];
}

export async function problemsShown(page: Page, want: Want): Promise<string[]> {
  return page.evaluate(({ visible, apart }) => {
    const problems: string[] = [];
    const rect = (el: Element) => el.getBoundingClientRect();
    const find = (sel: string) => {
      const el = document.querySelector(sel);
      if (!el) problems.push(`${sel}: not in the page`);
      return el;
    };
    const w = window.innerWidth;
    const h = window.innerHeight;
    // Text is cut when an element holding text of its own clips it: its
    // content is wider or taller than its box and it does not let it show.
    // Parts folded away on purpose (no size, transparent, invisible) are not
    // looked at.
    const cut = (el: Element): string[] => {
      const found: string[] = [];
      for (const e of [el, ...Array.from(el.querySelectorAll('*'))]) {
        const own = Array.from(e.childNodes).some((n) => n.nodeType === Node.TEXT_NODE && n.textContent!.trim() !== '');
        if (!own || !(e instanceof HTMLElement) || e.clientWidth === 0 || e.clientHeight === 0) continue;
        if (!e.checkVisibility({ opacityProperty: true, visibilityProperty: true })) continue;
        const st = getComputedStyle(e);
        const wide = e.scrollWidth > e.clientWidth + 1 && st.overflowX !== 'visible';
        const tall = e.scrollHeight > e.clientHeight + 1 && st.overflowY !== 'visible' && st.overflowY !== 'auto' && st.overflowY !== 'scroll';
        if (wide || tall) found.push(`"${e.textContent!.trim().slice(0, 40)}"`);
      }
      return found;
    };
    for (const sel of visible) {
      const el = find(sel);
      if (!el) continue;
      const r = rect(el);
      const shows = el.checkVisibility({ opacityProperty: true, visibilityProperty: true }) && r.width > 0 && r.height > 0;
      if (!shows) {
        problems.push(`${sel}: not visible`);
        continue;
      }
      if (r.left < -0.5 || r.top < -0.5 || r.right > w + 0.5 || r.bottom > h + 0.5) {
        problems.push(`${sel}: outside the ${w}x${h} window at ${Math.round(r.left)},${Math.round(r.top)} to ${Math.round(r.right)},${Math.round(r.bottom)}`);
      }
      for (const text of cut(el)) problems.push(`${sel}: text cut off: ${text}`);
    }
    for (const group of apart) {
      const boxes = group.map((sel) => [sel, find(sel)] as const).filter(([, el]) => el).map(([sel, el]) => [sel, rect(el!)] as const);
      for (let i = 0; i < boxes.length; i++) {
        for (let j = i + 1; j < boxes.length; j++) {
          const [a, ra] = boxes[i];
          const [b, rb] = boxes[j];
          const x = Math.min(ra.right, rb.right) - Math.max(ra.left, rb.left);
          const y = Math.min(ra.bottom, rb.bottom) - Math.max(ra.top, rb.top);
          if (x > 0.5 && y > 0.5) problems.push(`${a} and ${b} overlap by ${Math.round(x)}x${Math.round(y)}`);
        }
      }
    }
    return problems;
  }, { visible: want.visible, apart: want.apart ?? [] });
}
