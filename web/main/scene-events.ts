// The scene's callbacks: what the controller does when a shopper reaches its
// station, and where the other reports of the scene go.
import { chirp, playSound } from '../data/sounds';
import { ACTIVITIES } from '../data/vocabulary';
import type { SceneEvents } from '../scene/shop-scene';
import { openStoreSite } from '../ui/links';
import type { Controller } from './controller';
import { hooks } from './hooks';

export function sceneEvents(c: Controller, isMini: boolean): SceneEvents {
  const events: SceneEvents = {
    onActivity: (event, agent) => {
      const main = !c.isMini;
      const sound = ACTIVITIES[event.activity]?.sound;
      if (main && sound) playSound(sound);
      if (event.activity === 'add_to_cart') c.sessionCounts.carts += 1;
      if (event.activity === 'order') {
        c.sessionCounts.orders += 1;
        c.sessionCounts.revenue += typeof event.amount === 'number' && Number.isFinite(event.amount) ? event.amount : 0;
      }
      hooks.feedAdd?.(event, agent);
      hooks.profileUpdate?.(agent);
      hooks.assistantNote?.(event, agent);
      if (main) hooks.noteCartsAndOrders?.(event);
      c.stationCounts.set(event.activity, (c.stationCounts.get(event.activity) ?? 0) + 1);
      hooks.notifyActivity?.(event);
      c.refreshCounters();
    },
    onSelect: (agent) => hooks.onSelect?.(agent),
    onAssistant: () => hooks.openFirstJob?.(),
    onHover: (agent, at) => hooks.onHover?.(agent, at),
    onFollow: (agent) => hooks.onFollow?.(agent),
    onStreetPick: (handle) => hooks.onStreetPick?.(handle),
    onStation: (station, at) => hooks.onStation?.(station, at),
    onDelight: (kind) => {
      if (c.isMini) return;
      if (kind === 'bell') playSound('bell');
      else chirp();
    },
    onThing: (info, at) => {
      if (info && at) hooks.onThingShow?.(info, at);
      else hooks.onThingHide?.();
    },
    onPicked: (info) => hooks.onPicked?.(info),
    onLevel: (level) => hooks.onLevel?.(level),
  };
  // the sign is clickable only where it can open the store's site
  if (!isMini) {
    events.onSign = () => {
      if (c.activeStore) openStoreSite(c.activeStore.domain);
    };
  }
  return events;
}
