// What the page does when a setting changes, here or in the other window.
import { muteSound, setSoundOn, setVolume } from '../data/sounds';
import { clearUsageQueue } from '../data/usage';
import type { LookId, Settings, SettingsKey } from '../data/types';
import { SOUND_NAMES } from '../data/vocabulary';
import { seams } from '../data/seams';
import { setMaxPeople } from '../scene/scene-operations';
import { iconMarkup } from '../ui/icons';
import { byId } from '../ui/text';
import type { Controller } from './controller-handles';
import { setMarkup } from '../base/markup';

const STREET_REDRAWS_MS = [400, 1500, 4000];

function showToggle(id: string, on: boolean, icons: [string, string], tips: [string, string]): void {
  const el = byId(id);
  if (!el) return;
  setMarkup(el, iconMarkup(on ? icons[0] : icons[1], 19));
  el.setAttribute('aria-pressed', on ? 'true' : 'false');
  el.setAttribute('data-tip', on ? tips[0] : tips[1]);
}

export function applySounds(c: Controller, s: Settings): void {
  setSoundOn(s.sound);
  setVolume(s.volume);
  for (const name of SOUND_NAMES) muteSound(name, s.sounds[name] === false);
  if (!c.isMini) showToggle('sound', s.sound, ['sound', 'soundOff'], ['Sound is on', 'Sound is off']);
}

export function applyBell(s: Settings): void {
  showToggle('m-bell', s.notify, ['bell', 'bellOff'], ['Notifications are on', 'Notifications are off']);
}

export function applyLook(c: Controller, look: LookId): void {
  // the look last asked of the scene: its build may still be loading
  if (look === c.scene.look) return;
  void c.scene.build(look).then(() => c.page.onDidBuildLook.fire());
  if (c.scene.street) {
    for (const ms of STREET_REDRAWS_MS) seams().schedule.after(ms, () => c.scene.street && c.requests.redrawStreet());
  }
}

/** The start's part: sounds, look, bell and counters as the settings say. */
export function applySettings(c: Controller, s: Settings): void {
  applySounds(c, s);
  applyLook(c, s.look);
  applyBell(s);
  c.refreshCounters();
}

/**
 * The start-up's own reactions: the audio and the top bar's toggles, the
 * scene it made (look, store type, shopper limit), the store's hour it keeps,
 * the checks on the store and the usage queue. Every feature follows the
 * settings it shows itself, through `onDidChangeSettings`.
 */
export function reactToSettings(c: Controller, s: Settings, changed: Set<SettingsKey>, fromOtherWindow: boolean): void {
  if (changed.has('sound') || changed.has('volume') || changed.has('sounds')) applySounds(c, s);
  if (changed.has('look')) applyLook(c, s.look);
  if (changed.has('storeType')) {
    c.storeTypes?.setUsing(s.storeType);
    void c.scene.setStoreType(s.storeType);
  }
  if (changed.has('notify')) applyBell(s);
  if (changed.has('dayNight')) c.applyDaylight();
  if (changed.has('shareUsage') && !s.shareUsage) clearUsageQueue();
  if (changed.has('lowCredits')) c.watching.lowCreditsChanged();
  if (changed.has('rateOpen') || changed.has('rateHidden')) c.watching.ratesChanged(fromOtherWindow);
  if (changed.has('maxShoppers')) setMaxPeople(c.scene, s.maxShoppers);
}
