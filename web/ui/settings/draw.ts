// Redraws the plain panels from the settings: rate cards, sliders and their
// readings, switches, choices, dependent blocks, store types and the jobs.
import { html, joinMarkup, type Markup, setMarkup, setMarkupIfChanged } from '../../base/markup';
import { checksPerHour, hoursOfCredits } from '../../data/credits';
import { formatStamps } from '../../data/stamps';
import type { Settings } from '../../data/types';
import { formatEvery, SPEED_STEPS, SPEED_TEXTS } from '../../data/vocabulary';
import { iconMarkup, stampMark } from '../icons';
import { formatCount, formatDuration } from '../text';
import type { SettingsHooks } from './hooks';

const RANGE_LIMITS: Readonly<Record<string, [number, number]>> = Object.freeze({
  rateOpen: [0, SPEED_STEPS.length - 1],
  rateHidden: [0, SPEED_STEPS.length - 1],
  lowCredits: [10, 300],
  maxShoppers: [5, 60],
  jobAfter: [2, 30],
  volume: [0, 100],
});

/** A setting's value as its slider shows it (the volume as a percentage). */
export function sliderValue(s: Settings, key: string): number {
  if (key === 'volume') return Math.round(s.volume * 100);
  return Number((s as unknown as Record<string, unknown>)[key]) || 0;
}

/** The value a slider writes (the volume back to 0 to 1). */
export function settingOfSlider(key: string, value: number): number {
  return key === 'volume' ? value / 100 : value;
}

/** A switch's setting: a plain flag, or a flag inside a record for a dotted key. */
export function switchValue(s: Settings, key: string): boolean {
  const [head, flag] = key.split('.');
  const v = (s as unknown as Record<string, unknown>)[head];
  if (flag === undefined) return v === true;
  return typeof v === 'object' && v !== null && (v as Record<string, unknown>)[flag] === true;
}

/** The patch that flips a switch's setting, keeping the record's other flags. */
export function flipPatch(s: Settings, key: string): Partial<Settings> {
  const [head, flag] = key.split('.');
  const v = (s as unknown as Record<string, unknown>)[head];
  if (flag === undefined) return { [head]: v !== true } as Partial<Settings>;
  const record = typeof v === 'object' && v !== null ? (v as Record<string, boolean>) : {};
  return { [head]: { ...record, [flag]: record[flag] !== true } } as Partial<Settings>;
}

export function costText(seconds: number): string {
  const n = checksPerHour(seconds);
  return `${formatCount(n)} ${n === 1 ? 'credit' : 'credits'} an hour`;
}

const capital = (t: string) => t.charAt(0).toUpperCase() + t.slice(1);

function put(root: ParentNode, selector: string, text: string): void {
  for (const el of root.querySelectorAll(selector)) if (el.textContent !== text) el.textContent = text;
}

function lastsHtml(hooks: SettingsHooks, index: number): Markup {
  const b = hooks.balance();
  const c = hooks.credits();
  const known = b.known !== false;
  const tail = !known
    ? 'Orvane reports your credits with the next check.'
    : c > 0
      ? html`At this speed your <b>${formatCount(c)}</b> credits last <b>${formatDuration(hoursOfCredits(c, SPEED_STEPS[index]))}</b>.`
      : 'You are out of credits.';
  return html`${SPEED_TEXTS[index]} ${tail}`;
}

function drawRateCards(root: ParentNode, hooks: SettingsHooks, s: Settings): void {
  for (const card of root.querySelectorAll<HTMLElement>('[data-rate]')) {
    const key = card.getAttribute('data-rate') as 'rateOpen' | 'rateHidden';
    const index = Math.min(SPEED_STEPS.length - 1, Math.max(0, s[key]));
    const seconds = SPEED_STEPS[index];
    put(card, '[data-every]', capital(formatEvery(seconds)));
    put(card, '[data-cost]', costText(seconds));
    const lasts = card.querySelector('[data-lasts]');
    if (lasts) setMarkupIfChanged(lasts, lastsHtml(hooks, index));
    for (const tick of card.querySelectorAll('[data-tick]')) tick.classList.toggle('on', Number(tick.getAttribute('data-tick')) === index);
  }
}

function drawRanges(root: ParentNode, s: Settings): void {
  for (const range of root.querySelectorAll<HTMLInputElement>('input[data-range]')) {
    const key = range.getAttribute('data-range') ?? '';
    const [lo, hi] = RANGE_LIMITS[key] ?? [0, 1];
    const v = Math.min(hi, Math.max(lo, sliderValue(s, key)));
    if (range.value !== String(v)) range.value = String(v);
    range.style.setProperty('--f', String(hi > lo ? (v - lo) / (hi - lo) : 0));
  }
  put(root, '[data-low]', formatCount(s.lowCredits));
  put(root, '[data-job-after]', formatCount(s.jobAfter));
  put(root, '[data-max]', formatCount(s.maxShoppers));
  put(root, '[data-vol]', `${Math.round(s.volume * 100)}%`);
}

function drawChoices(root: ParentNode, s: Settings): void {
  for (const sw of root.querySelectorAll('[data-toggle]')) {
    sw.setAttribute('aria-checked', switchValue(s, sw.getAttribute('data-toggle') ?? '') ? 'true' : 'false');
  }
  for (const c of root.querySelectorAll('[data-choice]')) {
    const v = (s as unknown as Record<string, unknown>)[c.getAttribute('data-choice') ?? ''];
    c.setAttribute('aria-checked', v === c.getAttribute('data-value') ? 'true' : 'false');
  }
  for (const block of root.querySelectorAll('[data-needs]')) {
    block.classList.toggle('off', !switchValue(s, block.getAttribute('data-needs') ?? ''));
  }
  for (const b of root.querySelectorAll('[data-store-type]')) {
    b.setAttribute('aria-checked', b.getAttribute('data-store-type') === s.storeType ? 'true' : 'false');
  }
}

function drawJobs(root: ParentNode, hooks: SettingsHooks, s: Settings): void {
  const today = hooks.today();
  put(
    root,
    '[data-as-today]',
    today
      ? `${formatCount(today.visitors)} visitors, ${formatCount(today.carts)} added to cart, ${formatCount(today.orders)} orders so far.`
      : 'Connect a store to see what your assistant notices.',
  );
  const jobs = s.assistant ? hooks.jobs() : [];
  put(root, '[data-as-done]', `${jobs.filter((j) => j.done).length} of ${jobs.length}`);
  const list = root.querySelector('[data-as-list]');
  if (!list) return;
  if (jobs.length === 0) {
    setMarkup(list, html`<p class="as-none">${s.assistant ? 'No jobs right now. Nothing is getting in your shoppers\u2019 way.' : 'The assistant is switched off.'}</p>`);
    return;
  }
  setMarkup(list, joinMarkup(jobs.map((j) => {
      const title = j.finding.title;
      if (j.done) {
        return html`<div class="as-row done"><span class="as-tick" aria-hidden="true">${iconMarkup('check', 16)}</span><span><b>${title}</b><small>You went to fix this. The assistant checks back in a week.</small></span></div>`;
      }
      const reward = hooks.jobReward(j.finding.id);
      const earn = reward > 0 ? html`<span class="earn-n" data-tip="Marking it done earns ${formatStamps(reward)}">${stampMark()}+${formatCount(reward)}</span>` : '';
      return joinMarkup([
        html`<button type="button" class="as-row" data-finding="${j.finding.id}"><img src="/icons/${j.finding.icon}.png" alt="" draggable="false">`,
        html`<span><b>${title}</b><small>See what happened and how to fix it</small></span>${earn}${iconMarkup('chevron', 16)}</button>`,
      ]);
    })));
}

/** Redraws this dialog's plain panels. */
export function drawPlainPanels(root: ParentNode, hooks: SettingsHooks, s: Settings): void {
  drawRateCards(root, hooks, s);
  drawRanges(root, s);
  drawChoices(root, s);
  drawJobs(root, hooks, s);
}
