// The Credits panel: the credits left and how long they last, this month's
// plan, extra requests, free resets, the low-credit warning, and the stamps.
import { html, joinMarkup, type Markup, setMarkup } from '../../base/markup';
import { formatStoreDate } from '../../data/clock';
import { checksPerHour, hoursOfCredits } from '../../data/credits';
import { STAMP_REWARD_ORDER, STAMP_REWARDS } from '../../data/stamps';
import type { Settings } from '../../data/types';
import { formatEvery, SPEED_STEPS, STEP_HIDDEN_DEFAULT, STEP_OPEN_DEFAULT } from '../../data/vocabulary';
import { iconMarkup, stampMark } from '../icons';
import { formatCount, formatDuration, setText } from '../text';
import { lead, panelMarkup, rangeMarkup } from './controls';
import type { SettingsHooks } from './hooks';

/** How many of the newest stamp entries are listed. */
export const RECENT_STAMPS_SHOWN = 8;

const earnBadge = (n: number) => html`<span class="earn-n">${stampMark()}+${formatCount(n)}</span>`;

function fact(icon: string, heading: string, body: Markup, end: Markup | '' = '', attrs: Markup | '' = ''): Markup {
  return html`<div class="fact"${attrs}><span class="fact-ic" aria-hidden="true">${iconMarkup(icon, 18)}</span><div><h4>${heading}</h4>${body}</div>${end}</div>`;
}

function creditFacts(): Markup {
  const everyOpen = formatEvery(SPEED_STEPS[STEP_OPEN_DEFAULT]);
  const everyHidden = formatEvery(SPEED_STEPS[STEP_HIDDEN_DEFAULT]);
  const nOpen = formatCount(checksPerHour(SPEED_STEPS[STEP_OPEN_DEFAULT]));
  const nHidden = formatCount(checksPerHour(SPEED_STEPS[STEP_HIDDEN_DEFAULT]));
  return html`Each check brings back everything since the last one, however busy your store was, so only the speed changes the cost: checking ${everyOpen} is ${nOpen} credits an hour, ${everyHidden} is ${nHidden}. Nothing is spent while watching is paused.`;
}

export function creditsPanel(): Markup {
  const earnList = STAMP_REWARD_ORDER.map((k) => {
    const r = STAMP_REWARDS[k];
    return html`<li><span class="earn-tx"><b>${r.how}</b><small>${r.limit}</small></span>${earnBadge(r.stamps)}</li>`;
  });
  return panelMarkup(
    'credits',
    joinMarkup([
      lead('Credits pay for checking your store, one for each check. Stamps are earned, and pay for decoration.'),
      html`<div class="card credit-hero">`,
      html`<div class="credit-top"><span class="coin big" aria-hidden="true"><img src="/icons/coin.svg" alt="" draggable="false"></span>`,
      html`<div><b class="credit-num" data-credits>–</b><span class="credit-unit">credits left</span></div>`,
      html`<span class="tag" data-credit-state></span></div>`,
      html`<span class="meter big" data-meter><i></i><u data-tip="Low-credit warning"></u></span>`,
      html`<div class="credit-est"><span>Window open: <b data-est-open>–</b></span><span>Minimized: <b data-est-hidden>–</b></span></div>`,
      html`</div>`,
      html`<div class="card credit-facts" aria-label="What a credit buys">`,
      fact('timer', 'One credit is one check on your store', html`<p>${creditFacts()}</p>`),
      html`</div>`,
      html`<div class="card credit-facts" aria-label="Where your credits come from">`,
      fact('returning', "This month's plan", html`<p data-plan></p>`, html`<b class="fact-end" data-plan-reset></b>`),
      fact('plus', 'Extra requests', html`<p data-extra></p>`),
      fact('spark', 'Free resets', html`<p data-resets-tx></p>`, html`<button type="button" class="btn" data-buy-credits data-resets-btn>Use one in Orvane</button>`, html` data-resets`),
      html`</div>`,
      html`<div class="card">`,
      html`<div class="card-head"><div><h4>Low-credit warning</h4><p>Watching pauses and asks you before the last credits are spent.</p></div><div class="rate-read"><b data-low></b><span>credits</span></div></div>`,
      rangeMarkup('lowCredits', 10, 300, 10, 'Warn me when credits drop to'),
      html`</div>`,
      html`<div class="note buy">${iconMarkup('info', 18)}<div><b>Need more credits?</b>`,
      html`<p>Credits are your Orvane MCP requests. Buy more, or use a free reset if you still have one, in your store's Orvane settings. The purchase is approved in Shopify, never in this app.</p>`,
      html`</div><button type="button" class="btn primary" data-buy-credits>Buy credits</button></div>`,
      html`<div class="panel-head sub" id="set-stamps"><h3>Stamps</h3><p>Stamps are earned by running your store well: clearing what gets in your shoppers\u2019 way, and the orders that follow. They pay for decoration in the Shop, and they cannot be bought.</p></div>`,
      html`<div class="card credit-hero stamp-hero">`,
      html`<div class="credit-top">${stampMark(true)}<div><b class="credit-num" data-stamps>0</b><span class="credit-unit" data-stamps-unit>stamps</span></div></div>`,
      html`</div>`,
      html`<div class="card earn" aria-label="How stamps are earned"><h4>How stamps are earned</h4><ul class="earn-list">${earnList}</ul></div>`,
      html`<div class="card" aria-label="Recently earned"><h4>Recently earned</h4><ul class="earn-list recent" data-earned></ul></div>`,
    ]),
  );
}

const SHORT_DATE: Intl.DateTimeFormatOptions = { month: 'short', day: 'numeric', year: 'numeric' };
// the reset day is a calendar date (00:00 UTC of it): shown as that date in every zone
const RESET_DATE = new Intl.DateTimeFormat('en-US', { ...SHORT_DATE, timeZone: 'UTC' });
const DAY_MONTH: Intl.DateTimeFormatOptions = { month: 'short', day: 'numeric' };

function setTextAt(root: ParentNode, selector: string, text: string): void {
  setText(root.querySelector(selector), text);
}

/** Redraws the Credits panel from the hooks and the settings. */
export function drawCredits(panel: ParentNode, hooks: SettingsHooks, s: Settings): void {
  const b = hooks.balance();
  const known = b.known !== false;
  const c = hooks.credits();
  const allowance = hooks.allowance();
  const low = known && c <= s.lowCredits;

  setTextAt(panel, '[data-credits]', known ? formatCount(c) : '–');
  const tag = panel.querySelector('[data-credit-state]');
  if (tag) {
    const [text, cls] = !known ? ['Not reported yet', 'tag'] : c <= 0 ? ['Out of credits', 'tag bad'] : low ? ['Running low', 'tag warn'] : ['Healthy', 'tag ok'];
    tag.textContent = text;
    tag.className = cls;
  }
  const meter = panel.querySelector<HTMLElement>('[data-meter]');
  if (meter) {
    meter.classList.toggle('low', low);
    const fill = known && allowance > 0 ? Math.min(100, (c / allowance) * 100) : 0;
    const mark = allowance > 0 ? Math.min(100, (s.lowCredits / allowance) * 100) : 0;
    meter.style.setProperty('--p', `${Math.max(0, fill)}%`);
    meter.style.setProperty('--mark', `${mark}%`);
  }

  setTextAt(panel, '[data-plan]', known ? `${formatCount(Math.min(b.used, b.allowance))} of ${formatCount(b.allowance)} requests used` : 'Orvane reports it with the next check.');
  setTextAt(panel, '[data-plan-reset]', known && b.resetsOn ? `Resets on ${RESET_DATE.format(b.resetsOn)}` : '');
  setTextAt(
    panel,
    '[data-extra]',
    !known
      ? 'Orvane reports it with the next check.'
      : b.extra > 0
        ? `${formatCount(b.extra)} left. Used only after this month's plan runs out.`
        : 'None yet. Bought on top of your plan and used only after it runs out.',
  );
  setTextAt(
    panel,
    '[data-resets-tx]',
    b.freeResets < 0
      ? 'If your store has any left, they are in your store\u2019s Orvane settings. A reset refills this month\u2019s plan straight away.'
      : b.freeResets > 0
        ? `${formatCount(b.freeResets)} available${b.freeResetsExpire ? `, until ${formatStoreDate(b.freeResetsExpire, SHORT_DATE)}` : ''}. A reset refills this month's plan straight away.`
        : 'None left. Your plan refills by itself on the reset date.',
  );
  const resets = panel.querySelector<HTMLElement>('[data-resets-btn]');
  if (resets) {
    resets.hidden = b.freeResets === 0;
    const label = b.freeResets < 0 ? 'See in Orvane' : 'Use one in Orvane';
    if (resets.textContent !== label) resets.textContent = label;
  }
  const lasts = (rate: number) => formatDuration(hoursOfCredits(c, SPEED_STEPS[rate] ?? SPEED_STEPS[STEP_OPEN_DEFAULT]));
  setTextAt(panel, '[data-est-open]', known ? lasts(s.rateOpen) : '–');
  setTextAt(panel, '[data-est-hidden]', known ? lasts(s.rateHidden) : '–');

  const stamps = hooks.stamps();
  setTextAt(panel, '[data-stamps]', formatCount(stamps.balance));
  setTextAt(panel, '[data-stamps-unit]', stamps.balance === 1 ? 'stamp to spend' : 'stamps to spend');
  const earned = panel.querySelector('[data-earned]');
  if (earned) {
    const shown = stamps.recent.slice(0, RECENT_STAMPS_SHOWN);
    setMarkup(earned, joinMarkup(shown.length
      ? shown
          .map((e) => {
            const small = [e.detail ?? '', formatStoreDate(e.t, DAY_MONTH)].filter((x) => x).join(' · ');
            return html`<li><span class="earn-tx"><b>${STAMP_REWARDS[e.kind]?.label ?? ''}</b>${small ? html`<small>${small}</small>` : ''}</span>${earnBadge(e.stamps)}</li>`;
          })
      : [html`<li class="earn-none">Nothing yet. Your first stamps are one finished job or one order away.</li>`]));
  }
}
