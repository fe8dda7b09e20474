// @vitest-environment happy-dom
// The speed card and the credits badge on the page skeleton, drawn from a
// polling state: before the first report, the rate's cost, out of credits and
// back, the waiting line, the events for the small window.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { creditsLeft, hoursOfCredits } from '../../../web/data/credits';
import { setStoreTimeZone } from '../../../web/data/clock';
import { settingsStore } from '../../../web/data/settings';
import type { Balance } from '../../../web/data/types';
import { SPEED_STEPS } from '../../../web/data/vocabulary';
import { creditsBadge } from '../../../web/features/speed-card/credits-badge';
import { speedCard, type SpeedCard } from '../../../web/features/speed-card/speed-card';
import type { WatchingPort } from '../../../web/features/watch-state';
import { formatDuration } from '../../../web/ui/text';
import { onSkeleton } from './support/skeleton';

let undo: () => void = () => {};
let emitted: [string, unknown][];
let counts: Record<string, string>;
let card: SpeedCard;
let badge: { refresh(): void };
let watching: WatchingPort & { knownCredits: number; creditsKnown: boolean; pausedByUser: boolean; held: boolean; waitingText: string | null };
let balance: Balance;

const $ = (id: string) => document.getElementById(id)!;
const text = (id: string) => $(id).textContent;
const pause = () => $('pause') as HTMLButtonElement;

function setUp(mini = false, shell = true): void {
  const ports = { doc: document, watching, settings: settingsStore, balance: () => balance, emit: shell ? (n: string, p: unknown) => void emitted.push([n, p]) : null };
  card = speedCard(ports);
  badge = creditsBadge({ ...ports, mini, showCount: (id, t) => void (counts[id] = t), after: () => card.refresh() });
}

beforeEach(() => {
  undo = onSkeleton();
  emitted = [];
  counts = {};
  balance = { allowance: 0, used: 0, extra: 0, resetsOn: 0, freeResets: -1, freeResetsExpire: null, known: false };
  watching = {
    knownCredits: 0,
    creditsKnown: false,
    pausedByUser: false,
    held: false,
    waitingText: null,
    creditsLastText: (rate) => formatDuration(hoursOfCredits(watching.knownCredits, SPEED_STEPS[rate])),
    subscribe: () => () => {},
  };
  setUp();
});

afterEach(() => {
  setStoreTimeZone(null);
  undo();
});

function report(credits: number, b: Partial<Balance> = {}): void {
  balance = { ...balance, allowance: 1000, used: 1000 - credits, known: true, ...b };
  watching.creditsKnown = true;
  watching.knownCredits = creditsLeft(balance);
}

describe('the credits badge and the speed card', () => {
  it('before any report: a dash, an empty meter, the next-check tip, the rate alone in the hint, pause enabled', () => {
    badge.refresh();
    expect(counts).toEqual({ 'c-left': '–', 'm-credits': '–' });
    expect(text('c-word')).toBe('credits');
    expect($('c-meter').style.getPropertyValue('--p')).toBe('0%');
    expect($('credits').getAttribute('data-tip')).toBe('Orvane reports your credits with the next check');
    expect(text('rate-hint')).toBe('Checks every minute');
    expect(text('c-reset')).toBe('');
    expect(pause().disabled).toBe(false);
    expect(emitted).toEqual([['pevex-credits', null], ['pevex-status', 'live']]);
  });

  it.each<[number, string]>([
    [0, '1 credit an hour'],
    [5, '60 credits an hour'],
    [9, '3,300 credits an hour'],
  ])('rate %i costs %s', (rate, cost) => {
    settingsStore.set({ rateOpen: rate });
    report(500);
    card.refresh();
    expect(text('rate-cost')).toBe(cost);
    const slider = $('rate') as HTMLInputElement;
    expect([slider.value, slider.max, slider.style.getPropertyValue('--f')]).toEqual([String(rate), '9', String(rate / 9)]);
    expect($('rate-cost').getAttribute('data-tip')).toMatch(/ Each check is one credit\.$/);
    expect(text('rate-hint')).toMatch(/^Checks every .* · lasts about /);
  });

  it('at 0 credits: out, no cost line, pause disabled; when 40 come back, enabled again with the low word', () => {
    report(0);
    badge.refresh();
    expect([text('status-text'), $('status').getAttribute('data-state'), text('rate-cost'), pause().disabled]).toEqual(['Out of credits', 'out', '', true]);
    expect(text('rate-hint')).toBe('Watching starts again when you have credits');
    expect([text('c-word'), $('credits').className, $('credits').getAttribute('data-tip')]).toEqual(['credits left', 'credits out', 'Out of credits: watching is paused']);
    expect(pause().getAttribute('aria-label')).toBe('Resume');
    report(40);
    watching.held = true;
    badge.refresh();
    expect([text('status-text'), pause().disabled, counts['c-left'], text('c-word'), $('credits').className]).toEqual(['Paused', false, '40', 'running low', 'credits low']);
    expect($('c-meter').style.getPropertyValue('--p')).toBe('4%');
    expect(emitted.filter(([n]) => n === 'pevex-status').map(([, p]) => p)).toEqual(['out', 'paused']);
  });

  it.each<[string, boolean, string]>([
    ['live', false, 'Waiting'],
    ['paused', true, 'Paused'],
  ])('a waiting text while %s reads %s and replaces the hint', (_state, paused, shown) => {
    watching.pausedByUser = paused;
    watching.waitingText = 'Waiting: Orvane is busy';
    card.refresh();
    expect([text('status-text'), text('rate-hint'), card.watchState]).toEqual([shown, 'Waiting: Orvane is busy', paused ? 'paused' : 'live']);
  });

  it('the pause button is rewritten only when its shown state changes; disabled follows every drawing', () => {
    card.refresh();
    const icon = pause().firstElementChild;
    expect([pause().getAttribute('aria-label'), pause().getAttribute('data-tip'), pause().getAttribute('aria-pressed')]).toEqual(['Pause', 'Pause watching. Nothing is spent while paused.', 'false']);
    card.refresh();
    expect(pause().firstElementChild).toBe(icon);
    watching.held = true;
    card.refresh();
    expect(pause().firstElementChild).not.toBe(icon);
    expect([pause().getAttribute('aria-label'), pause().getAttribute('data-tip'), pause().getAttribute('aria-pressed')]).toEqual(['Resume', 'Resume watching the store', 'true']);
  });

  it('the reset day reads as the reported date in a store west of UTC', () => {
    setStoreTimeZone('America/Los_Angeles');
    report(500, { resetsOn: Date.UTC(2026, 2, 1) });
    badge.refresh();
    expect(text('c-reset')).toBe('Resets Mar 1');
    expect($('credits').getAttribute('data-tip')).toMatch(/^Credits last about .* at this speed$/);
  });

  it('a refresh that changes nothing keeps the words’ text in place, so a press on the badge between checks still ends in a click', () => {
    report(500, { resetsOn: Date.UTC(2026, 2, 1) });
    badge.refresh();
    const shown = ['c-word', 'c-reset'].map((id) => $(id).firstChild);
    // WebKit drops the click of a press whose text node was replaced before its release
    badge.refresh();
    // the very nodes, not look-alikes
    expect(['c-word', 'c-reset'].map((id, i) => $(id).firstChild === shown[i])).toEqual([true, true]);
    expect(shown.every((t) => t !== null)).toBe(true);
  });

  it('the small window writes only the count and emits nothing; outside the shell nothing is emitted', () => {
    undo();
    undo = onSkeleton('mini');
    setUp(true);
    report(1234);
    badge.refresh();
    expect(counts).toEqual({ 'c-left': '1,234', 'm-credits': '1,234' });
    expect([emitted, text('status-text')]).toEqual([[], 'Live']);
    setUp(false, false);
    badge.refresh();
    expect(emitted).toEqual([]);
    expect(text('c-word')).toBe('credits');
  });
});
