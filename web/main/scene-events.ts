// The scene's callbacks: what the controller does when a shopper reaches its
// station, and where the other reports of the scene go.
import { chirp, playSound } from '../data/sounds';
import { ACTIVITIES } from '../data/vocabulary';
import type { ActivityEvent } from '../data/types';
import type { SceneEvents } from '../scene/shop-scene';
import { openStoreSite } from '../ui/links';
import type { Controller } from './controller-handles';

/** What the scene's callbacks reach of the controller; all of it is there before the scene is. */
export type SceneEventPorts = Pick<Controller, 'isMini' | 'sessionCounts' | 'stationCounts' | 'page' | 'requests' | 'activeStore' | 'refreshCounters'>;

/** Counts a cart or an order (with its amount); answers whether the event was one. */
function countSale(c: SceneEventPorts, event: ActivityEvent): boolean {
  if (event.activity === 'add_to_cart') c.sessionCounts.carts += 1;
  else if (event.activity === 'order') {
    c.sessionCounts.orders += 1;
    c.sessionCounts.revenue += typeof event.amount === 'number' && Number.isFinite(event.amount) ? event.amount : 0;
  } else return false;
  return true;
}

export function sceneEvents(c: SceneEventPorts, isMini: boolean): SceneEvents {
  const events: SceneEvents = {
    onActivity: (event, agent) => {
      const main = !c.isMini;
      const sound = ACTIVITIES[event.activity]?.sound;
      if (main && sound) playSound(sound);
      countSale(c, event);
      c.stationCounts.set(event.activity, (c.stationCounts.get(event.activity) ?? 0) + 1);
      c.page.onDidReachShop.fire(event);
      c.page.onDidShowActivity.fire(event, agent);
      c.refreshCounters();
    },
    // both windows count every cart and order that reached their shop, shown or not,
    // and the store's day counts the same arrivals, so it never falls below the session
    onUnshown: (event) => {
      c.page.onDidReachShop.fire(event);
      if (!countSale(c, event)) return;
      c.refreshCounters();
    },
    onSelect: (agent) => c.page.onDidSelect.fire(agent),
    onAssistant: () => c.page.onDidClickCallingAssistant.fire(),
    onHover: (agent, at) => c.page.onDidHover.fire(agent, at),
    onFollow: (agent) => c.page.onDidFollow.fire(agent),
    onStreetPick: (handle) => c.page.onDidPickStreetStore.fire(handle),
    onStation: (station, at) => c.page.onDidPointAtStation.fire(station, at),
    onDelight: (kind) => {
      if (c.isMini) return;
      if (kind === 'bell') playSound('bell');
      else chirp();
    },
    onThing: (info, at) => {
      if (info && at) c.page.onDidPointAtThing.fire(info, at);
      else c.requests.hideThingTip();
    },
    onPicked: (info) => c.page.onDidPickThing.fire(info),
    onLevel: (level) => c.page.onDidChangeLevel.fire(level),
  };
  // the sign is clickable only where it can open the store's site
  if (!isMini) {
    events.onSign = () => {
      if (c.activeStore) openStoreSite(c.activeStore.domain);
    };
  }
  return events;
}
