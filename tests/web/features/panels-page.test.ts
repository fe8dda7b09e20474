// The main window's side panels with real layout: the real skeleton and
// stylesheet in headless Chromium, the real feed, profile, jobs drawer,
// stores drawer, shop sheet and layout over a scene of phases only. Every
// opener is tried with every panel open before it: what is open after, where
// the focus is, and the profile above the sheets it takes the place of.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { launch, makeFont, openView } from '../styles/support/page';
import { shotsDir } from '../support/built-page';
import { panelsScript as script } from './support/panels-script';

vi.setConfig({ testTimeout: 120_000, hookTimeout: 120_000 });

type Slot = 'selection' | 'jobs' | 'stores' | 'shopSheet' | 'floorMenu';
const SLOTS: readonly Slot[] = ['selection', 'jobs', 'stores', 'shopSheet', 'floorMenu'];
const PANEL_OF: Record<Exclude<Slot, 'floorMenu'>, string> = { selection: '#profile', jobs: '#jobs', stores: '#stores', shopSheet: '#accessories' };

/**
 * The openers, what each opens and what gives way to it. A pointer press
 * outside the floor menu closes it, so every opener but the floor button
 * itself closes the menu; the top bar's buttons toggle their panel.
 */
const OPENERS: readonly { name: string; opens: Slot; toggles: boolean; closes: readonly Slot[] }[] = [
  { name: 'a shopper in the shop', opens: 'selection', toggles: false, closes: ['shopSheet', 'jobs', 'stores', 'floorMenu'] },
  { name: 'a feed row', opens: 'selection', toggles: false, closes: ['shopSheet', 'jobs', 'stores', 'floorMenu'] },
  { name: 'open-jobs', opens: 'jobs', toggles: true, closes: ['selection', 'shopSheet', 'stores', 'floorMenu'] },
  { name: 'the calling assistant', opens: 'jobs', toggles: false, closes: ['selection', 'shopSheet', 'stores', 'floorMenu'] },
  { name: 'See how to fix it', opens: 'jobs', toggles: false, closes: ['selection', 'shopSheet', 'stores', 'floorMenu'] },
  { name: 'store', opens: 'stores', toggles: true, closes: ['selection', 'shopSheet', 'jobs', 'floorMenu'] },
  { name: 'open-shop', opens: 'shopSheet', toggles: true, closes: ['selection', 'jobs', 'stores', 'floorMenu'] },
  { name: 'the floor button', opens: 'floorMenu', toggles: true, closes: [] },
];

const BEFORE: readonly (Slot | null)[] = [null, ...SLOTS];

function expected(opener: (typeof OPENERS)[number], before: Slot | null): Record<Slot, boolean> {
  const open = Object.fromEntries(SLOTS.map((s) => [s, s === before])) as Record<Slot, boolean>;
  if (opener.toggles && open[opener.opens]) {
    open[opener.opens] = false;
    return open;
  }
  for (const s of opener.closes) open[s] = false;
  open[opener.opens] = true;
  return open;
}

describe('the side panels with real layout', () => {
  let browser: Browser;
  let code: string;
  let page: Page;

  beforeAll(async () => {
    mkdirSync(shotsDir, { recursive: true });
    makeFont();
    [browser, code] = await Promise.all([launch(), script()]);
  });
  afterAll(async () => {
    await browser?.close();
  });

  async function open(reducedMotion: 'reduce' | 'no-preference' = 'reduce'): Promise<Page> {
    const p = await openView(browser, { width: 1440, height: 900, body: 'main', reducedMotion });
    await p.addScriptTag({ content: code });
    await p.evaluate(() => document.fonts.ready);
    return p;
  }

  /** What the user sees open. */
  const state = () =>
    page.evaluate(() => {
      const has = (sel: string) => document.querySelector(sel)?.classList.contains('open') === true;
      return {
        selection: has('#profile'),
        jobs: has('#jobs'),
        stores: has('#stores'),
        shopSheet: has('#accessories'),
        floorMenu: document.getElementById('floor-menu')?.hidden === false,
      };
    });

  /** Opens through the opener as a user does: the top bar's buttons and the feed row by real clicks. */
  async function use(name: string): Promise<void> {
    const pf = (call: string) => page.evaluate((c) => (window as never as Record<string, Record<string, () => void>>).pf[c](), call);
    const pressStage = () => page.mouse.click(720, 600);
    switch (name) {
      case 'a shopper in the shop': return pressStage().then(() => pf('selectShopper'));
      case 'a feed row': return page.click('#feed .row[data-v]', { timeout: 5000 });
      case 'open-jobs': return page.click('#open-jobs');
      case 'the calling assistant': return pressStage().then(() => pf('callingAssistant'));
      // the day report's button is a press outside the floor menu as well
      case 'See how to fix it': return pressStage().then(() => pf('seeHowToFix'));
      case 'store': return page.click('#store');
      case 'open-shop': return page.click('#open-shop');
      case 'the floor button': return page.click('#floor');
      default: throw new Error(`no opener ${name}`);
    }
  }

  const OPEN_BY: Record<Slot, string> = {
    selection: 'a shopper in the shop', jobs: 'open-jobs', stores: 'store', shopSheet: 'open-shop', floorMenu: 'the floor button',
  };

  it('every opener with every panel open before it: what is open after, and the focus never left in a closed panel', async () => {
    page = await open();
    await page.evaluate(() => document.fonts.ready);
    const rows: string[] = [];
    for (const opener of OPENERS) {
      for (const before of BEFORE) {
        await page.evaluate(() => (window as never as { pf: { closeAll(): void } }).pf.closeAll());
        if (before) await use(OPEN_BY[before]);
        if (opener.name === 'a feed row' && before === 'stores') {
          // the feed gives its side to the stores drawer: there is no row to click
          await page.waitForFunction(() => {
            const row = document.querySelector('#feed .row[data-v]')!;
            const r = row.getBoundingClientRect();
            const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
            return hit === null || !row.contains(hit);
          }, undefined, { timeout: 5000 });
          rows.push('a feed row after stores: out of reach');
          continue;
        }
        await use(opener.name);
        const want = expected(opener, before);
        const got = await state();
        const focusIn = await page.evaluate((panels) => {
          const closedHolding = Object.entries(panels).find(([, sel]) => {
            const el = document.querySelector(sel)!;
            return !el.classList.contains('open') && el.contains(document.activeElement);
          });
          return closedHolding?.[0] ?? null;
        }, PANEL_OF);
        rows.push(`${opener.name} after ${before ?? 'nothing'}: ${JSON.stringify(got)} focus held by closed ${focusIn}`);
        expect({ opener: opener.name, before, open: got, focusInClosed: focusIn }).toEqual({ opener: opener.name, before, open: want, focusInClosed: null });
      }
    }
    expect(rows).toHaveLength(OPENERS.length * BEFORE.length);
  });

  it('the profile slides in above the shop sheet and the jobs drawer it takes the place of', async () => {
    page = await open('no-preference');
    const zOf = (sel: string) => page.evaluate((s) => Number(getComputedStyle(document.querySelector(s)!).zIndex), sel);
    const profileZ = await zOf('#profile');
    for (const sheet of ['#accessories', '#jobs', '#stores']) expect(profileZ).toBeGreaterThan(await zOf(sheet));
    await page.click('#open-shop');
    await page.waitForTimeout(600);
    // the slides held a third of the way: wherever the sheet going and the profile coming both
    // cover the window, the profile is the one seen
    const covered = await page.evaluate(() => {
      const profile = document.getElementById('profile')!;
      const sheet = document.getElementById('accessories')!;
      (document.querySelector('#feed .row[data-v]') as HTMLElement).click();
      void getComputedStyle(profile).transform;
      void getComputedStyle(sheet).transform;
      const slides = document.getAnimations().filter((a) => a instanceof CSSTransition);
      for (const a of slides) {
        a.pause();
        a.currentTime = 150;
      }
      const p = profile.getBoundingClientRect();
      const sh = sheet.getBoundingClientRect();
      let samples = 0;
      let sheetSeenOverProfile = 0;
      for (let x = Math.max(p.left, sh.left) + 2; x < Math.min(p.right, sh.right, innerWidth); x += 16) {
        samples += 1;
        const hit = document.elementFromPoint(x, p.top + 200);
        if (hit && sheet.contains(hit)) sheetSeenOverProfile += 1;
      }
      for (const a of slides) a.finish();
      return { slides: slides.length > 0, samples, sheetSeenOverProfile };
    });
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(shotsDir, 'profile-over-shop-sheet.png') });
    expect(covered).toMatchObject({ slides: true, sheetSeenOverProfile: 0 });
    expect(covered.samples).toBeGreaterThan(0);
    const onTop = await page.evaluate(() => {
      const r = document.getElementById('profile')!.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return hit ? document.getElementById('profile')!.contains(hit) : false;
    });
    expect(onTop).toBe(true);
    expect(await state()).toMatchObject({ selection: true, shopSheet: false });
    expect(await page.evaluate(() => document.querySelector('#profile .pf-name')?.textContent)).toBe('Ada Lovelace');
  });

  it('Escape closes the stores drawer opened by a click and puts a visible focus ring on the store button', async () => {
    page = await open();
    await page.click('#store');
    await page.waitForFunction(() => document.getElementById('stores')!.contains(document.activeElement));
    await page.keyboard.press('Escape');
    const after = await page.evaluate(() => {
      const active = document.activeElement as HTMLElement | null;
      return { id: active?.id ?? null, ring: active?.matches(':focus-visible') ?? false, outline: active ? getComputedStyle(active).outlineStyle : '' };
    });
    expect(after).toEqual({ id: 'store', ring: true, outline: 'solid' });
    expect(await state()).toMatchObject({ stores: false });
  });
});
