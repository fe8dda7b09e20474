// Which shopper model stands for a visitor, and the face icons that match it.
// The choice is stable: the same visitor always gets the same model in a look.
import { settingsStore } from '../data/settings';
import type { LookId, Visitor } from '../data/types';
import { MAN_NAMES, PEOPLE_GENDERS, SHOPPER_MODELS, WOMAN_NAMES, type Gender } from './catalogue';

const WOMEN = new Set(WOMAN_NAMES);
const MEN = new Set(MAN_NAMES);

/** "woman" or "man" for a first name found in the name lists, else undefined. */
export function genderOfName(name: string | null | undefined): Gender | undefined {
  if (typeof name !== 'string') return undefined;
  const first = name.trim().split(/\s+/)[0] ?? '';
  const key = first.toLowerCase().replace(/[^a-z]/g, '');
  if (!key) return undefined;
  if (WOMEN.has(key)) return 'woman';
  if (MEN.has(key)) return 'man';
  return undefined;
}

/** The 32-bit rolling hash (h * 31 + code) of a text. */
export function hash31(text: string): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) h = (Math.imul(h, 31) + text.charCodeAt(i)) >>> 0;
  return h;
}

/** The shopper model for a visitor: one whose gender matches the first name, picked by the id. */
export function personModelFor(visitor: Pick<Visitor, 'id' | 'name'>, look: LookId = settingsStore.get().look): string {
  const h = hash31(String(visitor.id ?? ''));
  const g = genderOfName(visitor.name);
  const matching = g ? SHOPPER_MODELS.filter((m) => PEOPLE_GENDERS[m][look] === g) : [];
  const candidates = matching.length ? matching : SHOPPER_MODELS;
  return candidates[h % candidates.length];
}

function faceFolder(): string {
  return settingsStore.get().look === 'village' ? '/icons/village/' : '/icons/';
}

/** The face icon of a visitor's shopper model in the settings' look. */
export function faceIconUrl(visitor: Pick<Visitor, 'id' | 'name'>): string {
  return faceFolder() + 'face-' + personModelFor(visitor) + '.png';
}

/** The face icon of a shop assistant: the second assistant for n = 2, else the first. */
export function staffFaceUrl(n = 0): string {
  return faceFolder() + 'face-staff' + (n === 2 ? '-2' : '') + '.png';
}
