// The markup of the panels Speed, Shoppers, Notifications, Sounds, Look and
// Assistant, built once with the dialog.
import { html, joinMarkup, type Markup } from '../../base/markup';
import { NOTIFY_KINDS, LOOK_IDS, SOUND_NAMES, SPEED_STEPS, STEP_HIDDEN_DEFAULT, STEP_OPEN_DEFAULT, STORE_TYPES } from '../../data/vocabulary';
import { iconMarkup } from '../icons';
import { cardHead, lead, panelMarkup, rangeEnds, rangeMarkup, rowIcon, rowMarkup, rowPicture, switchMarkup } from './controls';
import { LOOK_TEXTS, NOTIFY_TEXTS, SOUND_TEXTS, STORE_TYPE_SHORT } from './texts';

const activityPicture = (activity: string) => `/icons/${activity}.png`;

function tickLabel(seconds: number): string {
  return seconds >= 60 ? `${seconds / 60}m` : `${seconds}s`;
}

function rateCard(key: 'rateOpen' | 'rateHidden', title: string, line: string, recommended: number): Markup {
  const ticks = SPEED_STEPS.map(
    (s, i) => html`<span data-tick="${i}"${i === recommended ? html` class="rec"` : ''}><i>${tickLabel(s)}</i>${i === recommended ? html`<em>recommended</em>` : ''}</span>`,
  );
  return joinMarkup([
    html`<div class="card rate" data-rate="${key}">`,
    cardHead(title, line, html`<div class="rate-read"><b data-every></b><span data-cost></span></div>`),
    html`<div class="slider-row">`,
    html`<span class="animal" data-tip-at="top" data-tip="Slower: fewer checks, fewer credits" aria-hidden="true"><img src="/icons/turtle.png" alt="" draggable="false"></span>`,
    rangeMarkup(key, 0, SPEED_STEPS.length - 1, 1, title),
    html`<span class="animal" data-tip-at="end" data-tip="Faster: closer to live, more credits" aria-hidden="true"><img src="/icons/rabbit.png" alt="" draggable="false"></span>`,
    html`</div>`,
    html`<div class="ticks" aria-hidden="true">${ticks}</div>`,
    html`<p class="rate-lasts" data-lasts></p>`,
    html`</div>`,
  ]);
}

function speedPanel(): Markup {
  return panelMarkup(
    'speed',
    joinMarkup([
      lead('How often the app checks your store. Each check is one Orvane MCP call and costs one credit, and brings back everything that happened since the last one. Faster feels more live and uses credits faster.'),
      rateCard('rateOpen', 'While the window is open', 'You are watching, so keep it lively.', STEP_OPEN_DEFAULT),
      rateCard('rateHidden', 'While minimized to the menu bar', 'Each check here costs a credit too. Slow is plenty for notifications.', STEP_HIDDEN_DEFAULT),
    ]),
  );
}

function shoppersPanel(): Markup {
  return panelMarkup(
    'shoppers',
    joinMarkup([lead('Keep the shop readable when your store is busy.'),
      html`<div class="card">`,
      cardHead('Most shoppers shown at once', 'Extra visitors are still counted, just not drawn.', html`<div class="rate-read"><b data-max></b><span>shoppers</span></div>`),
      rangeMarkup('maxShoppers', 5, 60, 1, 'Most shoppers shown at once'),
      rangeEnds('5 · cosy', '60 · packed'),
      html`</div>`,
      html`<div class="card list">`,
      rowMarkup(rowIcon('user'), 'Name tag when you point at a shopper', 'Hovering a shopper shows who they are and what they are doing, before you click.', switchMarkup('hoverTags', 'Name tag when you point at a shopper')),
      rowMarkup(rowIcon('eyeOff'), 'Hide customer details', 'Names, emails and cities are kept off the screen, so you can share a screenshot or a recording safely.', switchMarkup('hideDetails', 'Hide customer details')),
      rowMarkup(rowIcon('activity'), 'Share anonymous usage counts', 'How often the app is opened, whether a store was connected, and crashes. Never anything about your store, your shoppers or your customers.', switchMarkup('shareUsage', 'Share anonymous usage counts')),
      html`</div>`]),
  );
}

function notificationsPanel(): Markup {
  const rows = NOTIFY_KINDS.map((k) =>
    rowMarkup(rowPicture(activityPicture(k)), NOTIFY_TEXTS[k].title, NOTIFY_TEXTS[k].line, switchMarkup(`notifyOn.${k}`, NOTIFY_TEXTS[k].title)),
  );
  return panelMarkup(
    'notifications',
    joinMarkup([lead('A nudge on your desktop while the app sits in the menu bar.'),
      html`<div class="card">${rowMarkup(rowIcon('bell'), 'Notify me', 'Turn everything on or off in one go.', switchMarkup('notify', 'Notify me'))}</div>`,
      html`<div class="card list" data-needs="notify">${rows}</div>`]),
  );
}

function soundsPanel(): Markup {
  const rows = SOUND_NAMES.map((s) => {
    const { activity, name } = SOUND_TEXTS[s];
    return joinMarkup([
      html`<div class="set-row">`,
      html`<button type="button" class="play-btn" data-preview="${s}" aria-label="Play the ${name} sound" data-tip="Hear it">${iconMarkup('play', 14)}</button>`,
      rowPicture(activityPicture(activity)),
      html`<span class="set-tx"><b>${name}</b></span>`,
      switchMarkup(`sounds.${s}`, name),
      html`</div>`,
    ]);
  });
  return panelMarkup(
    'sounds',
    joinMarkup([lead('Little chimes so you can keep an ear on the store while you work.'),
      html`<div class="card">`,
      rowMarkup(rowIcon('sound'), 'Play sounds', 'The speaker button in the top bar does the same.', switchMarkup('sound', 'Play sounds')),
      html`<div class="vol" data-needs="sound"><span class="vol-ic" aria-hidden="true">${iconMarkup('soundOff', 18)}</span>`,
      rangeMarkup('volume', 0, 100, 1, 'Volume'),
      html`<span class="vol-ic" aria-hidden="true">${iconMarkup('sound', 18)}</span><span class="vol-num" data-vol></span></div>`,
      html`</div>`,
      html`<div class="card list" data-needs="sound">${rows}</div>`]),
  );
}

const checkMark = html`<span class="tick" aria-hidden="true">${iconMarkup('check', 12)}</span>`;

function lookPanel(): Markup {
  const looks = LOOK_IDS.map(
    (l) =>
      joinMarkup([html`<button type="button" class="look" role="radio" aria-checked="false" data-choice="look" data-value="${l}">`,
      html`<span class="look-art"><img src="/looks/${l}.jpg" alt="" draggable="false">${checkMark}</span>`,
      html`<b>${LOOK_TEXTS[l].name}</b><small>${LOOK_TEXTS[l].line}</small></button>`]),
  );
  const types = STORE_TYPES.map(
    (t) =>
      joinMarkup([html`<button type="button" class="store-type" role="radio" aria-checked="false" data-store-type="${t}">`,
      html`<span class="st-ic" aria-hidden="true"><img src="/stores/${t}.jpg" alt="" draggable="false"></span>`,
      html`<b>${STORE_TYPE_SHORT[t]}</b>${checkMark}</button>`]),
  );
  return panelMarkup(
    'look',
    joinMarkup([lead('Same shoppers, same store, a different art style.'),
      html`<div class="looks" role="radiogroup" aria-label="Style">${looks}</div>`,
      html`<div class="card list look-day">`,
      rowMarkup(rowIcon('moon'), 'Day and night', "Evening and night in the shop follow your store's clock. Off keeps it daytime.", switchMarkup('dayNight', 'Day and night follow the store clock')),
      rowMarkup(rowIcon('spark'), 'Seasons', "Snow and lights in the holiday season, and the season's pieces set out by themselves while it runs. Off keeps the shop as you arranged it.", switchMarkup('seasons', 'Seasonal dressing and pieces')),
      html`</div>`,
      html`<div class="panel-head sub"><h3>Store type</h3><p>Decides what stands on the shelves and displays in the shop.</p></div>`,
      html`<div class="stores" role="radiogroup" aria-label="Store type">${types}</div>`]),
  );
}

function assistantPanel(): Markup {
  return panelMarkup(
    'assistant',
    joinMarkup([lead('Your shop assistant watches for things that cost you sales, and tells you when the same thing happens to more than one shopper.'),
      html`<div class="card list">`,
      rowMarkup(rowIcon('spark'), 'Speak up when something is costing sales', 'Searches that find nothing, broken links, sold-out products people want, clicks that do nothing.', switchMarkup('assistant', 'Speak up when something is costing sales')),
      rowMarkup(rowIcon('activity'), 'While you were away', 'A short report the first time you open the app each day.', switchMarkup('dailyReport', 'While you were away report')),
      html`</div>`,
      html`<div class="card">`,
      cardHead('When a problem becomes a job', 'How many different shoppers must hit the same problem in a day. Lower catches more; higher keeps the list short on a busy store.', html`<div class="rate-read"><b data-job-after></b><span>shoppers</span></div>`),
      rangeMarkup('jobAfter', 2, 30, 1, 'Shoppers before a problem becomes a job'),
      rangeEnds('2 · everything', '30 · only the big ones'),
      html`</div>`,
      html`<div class="card">`,
      html`<div class="card-head"><div><h4>Jobs for today</h4><p data-as-today></p></div><div class="rate-read"><b data-as-done></b><span>done</span></div></div>`,
      html`<div class="as-list" data-as-list></div>`,
      html`</div>`,
      html`<p class="panel-lead">Fixes are made in Orvane, where you approve each one.</p>`]),
  );
}

/** The six plain panels, in the order of the tabs around the Credits panel. */
export function plainPanels(): { speed: Markup; rest: Markup; assistant: Markup } {
  return { speed: speedPanel(), rest: joinMarkup([shoppersPanel(), notificationsPanel(), soundsPanel(), lookPanel()]), assistant: assistantPanel() };
}
