// The main window's reactions to pointing at the shop, as a feature: the
// hover tag, the station and inspect cards, the follow pill, and the
// window's layout (the feed folded beside a busy sheet, the stage shifted).
import { setMarkup } from '../../base/markup';
import { DisposableStore, toDisposable } from '../../base/lifecycle';
import { type ScreenRect, useCardHandler } from '../../boards/inspect';
import { ACTIVITIES } from '../../data/vocabulary';
import { streetRoom } from '../../scene/scene-operations';
import type { ShopperAgent } from '../../scene/shopper-agent';
import { MAIN_WINDOW, type Feature, type FeatureContext, type Installed } from '../contract';
import type { ScreenPoint } from '../page-events';
import { cardPlace, followPillMarkup, hoverTagMarkup, inspectCardMarkup, stationCardMarkup, tagPlace } from './cards';
import { layoutOf } from './layout';

function asRect(box: unknown): ScreenRect | null {
  if (!box || typeof box !== 'object') return null;
  const b = box as Partial<ScreenRect>;
  return [b.left, b.top, b.right, b.bottom].every((v) => typeof v === 'number' && Number.isFinite(v)) ? (b as ScreenRect) : null;
}

export function installSelectionTips(context: FeatureContext<'selection-tips'>, doc: Document = document): Installed {
  const own = new DisposableStore();
  const { page, scene, settings } = context;
  const win = doc.defaultView;
  const size = () => ({ width: win?.innerWidth ?? 0, height: win?.innerHeight ?? 0 });
  const el = (id: string) => doc.getElementById(id);

  const panels = context.panels;
  /** Keeps the stage centred in the room the open panels leave, and folds the feed when it lacks room. */
  function updateLayout(): void {
    const busy = panels.isOpenOn('right');
    const { collapsed, shift, streetLeft } = layoutOf({
      busy,
      storesOpen: panels.isOpenOn('left'),
      storesReach: panels.reachOn('left'),
      onStreet: Boolean(scene.street),
      feedOpen: settings.get().feedOpen,
      windowWidth: size().width,
    });
    page.onDidFoldFeed.fire(collapsed);
    doc.body.classList.toggle('has-profile', busy);
    el('stage')?.style.setProperty('--shift', `${shift}px`);
    streetRoom(scene, streetLeft);
  }
  // the main window's wiring asks again on every window resize
  own.add(context.requests.serve('layOutWindow', () => updateLayout()));
  own.add(page.onDidChangeSettings.listen((_s, changed) => {
    if (changed.has('feedOpen')) updateLayout();
  }));

  // ---- the hover tag
  let tagKey = '';
  function showHoverTag(agent: ShopperAgent | null, at: ScreenPoint): void {
    const tag = el('hover-tag');
    if (!tag) return;
    const s = settings.get();
    if (!agent || !s.hoverTags) {
      tag.hidden = true;
      return;
    }
    const label = agent.bubble?.label || (agent.leaving ? 'Leaving' : 'Looking around');
    const items = scene.phases.cartItems.all(agent.visitor.id);
    const key = JSON.stringify([agent.visitor.id, label, items.length, s.hideDetails]);
    if (key !== tagKey || tag.hidden) {
      tagKey = key;
      setMarkup(tag, hoverTagMarkup(agent.visitor, label, items));
    }
    tag.hidden = false;
    const { left, top } = tagPlace({ w: tag.offsetWidth, h: tag.offsetHeight }, at, size());
    tag.style.left = `${left}px`;
    tag.style.top = `${top}px`;
  }
  own.add(page.onDidHover.listen((agent, at) => showHoverTag(agent, at)));

  // ---- the station and inspect cards
  function placeCard(card: HTMLElement, at: ScreenPoint & { box?: unknown }): void {
    card.hidden = false;
    const { left, top } = cardPlace({ w: card.offsetWidth, h: card.offsetHeight }, { x: at.x, y: at.y, box: asRect(at.box) }, size());
    card.style.left = `${left}px`;
    card.style.top = `${top}px`;
  }
  const counts = context.mainWindow?.stationCounts ?? new Map<string, number>();
  own.add(page.onDidPointAtStation.listen((station, at) => {
    const card = el('station-card');
    if (!card) return;
    setMarkup(card, stationCardMarkup(station, ACTIVITIES, scene.built.stations, counts));
    placeCard(card, at);
  }));
  const inspectCards = () => {
    own.add(useCardHandler(scene.world.displays, (card, at) => {
      const holder = el('station-card');
      if (!holder) return;
      setMarkup(holder, inspectCardMarkup(card));
      placeCard(holder, at);
    }));
  };
  const hideCard = () => {
    const card = el('station-card');
    if (card) card.hidden = true;
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Escape') hideCard();
  };
  doc.addEventListener('pointerdown', hideCard, true);
  doc.addEventListener('keydown', onKey);
  own.add(toDisposable(() => {
    doc.removeEventListener('pointerdown', hideCard, true);
    doc.removeEventListener('keydown', onKey);
  }));

  // ---- the follow pill
  own.add(page.onDidFollow.listen((agent) => {
    const pill = el('follow-pill');
    if (!pill) return;
    if (agent) setMarkup(pill, followPillMarkup(agent.visitor));
    pill.hidden = !agent;
  }));
  return Object.assign(own, { inspectCards });
}

export const selectionTipsFeature: Feature<'selection-tips'> = {
  name: 'selection-tips',
  windows: MAIN_WINDOW,
  install: (context) => installSelectionTips(context),
};
