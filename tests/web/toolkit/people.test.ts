import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { StorageHub, installSeams } from '../../../web/data/seams';
import { dropSettingsStore, settingsStore } from '../../../web/data/settings';
import type { LookId } from '../../../web/data/types';
import {
  MAN_NAMES, PEOPLE_GENDERS, SHOPPER_MODELS, SOFT_CLAY_MODELS, VILLAGE_MODELS, WOMAN_NAMES, fixtureHeight, heroHeight, modelSpec,
} from '../../../web/toolkit/catalogue';
import { faceIconUrl, genderOfName, personModelFor, staffFaceUrl } from '../../../web/toolkit/people';

describe('catalogue', () => {
  it('holds the tables at their sizes', () => {
    expect(Object.keys(SOFT_CLAY_MODELS)).toHaveLength(70);
    expect(Object.keys(VILLAGE_MODELS)).toHaveLength(91);
    expect(WOMAN_NAMES).toHaveLength(330);
    expect(MAN_NAMES).toHaveLength(264);
    expect(new Set(WOMAN_NAMES).size).toBe(330);
    expect(new Set(MAN_NAMES).size).toBe(264);
    expect(WOMAN_NAMES.filter((n) => MAN_NAMES.includes(n))).toEqual([]);
  });

  it('lets the village look borrow a soft-clay entry it lacks', () => {
    expect(modelSpec('village', 'street-lamp')).toEqual({ h: 3 });
    expect(modelSpec('village', 'kiosk')).toEqual({ h: 1.3, yaw: Math.PI });
    expect(modelSpec('soft-clay', 'lamp')).toBeUndefined();
    expect(modelSpec('village', 'nothing')).toBeUndefined();
  });

  it('falls back for store types missing from the height tables', () => {
    expect(fixtureHeight('village', 'fashion')).toBe(1.1);
    expect(fixtureHeight('village', 'pets')).toBe(1.5);
    expect(heroHeight('soft-clay', 'food')).toBe(0.85);
    expect(heroHeight('village', 'fashion')).toBe(1.5);
    expect(heroHeight('village', 'unknown')).toBe(0.8);
  });
});

describe('shopper choice', () => {
  const women = (look: LookId) => SHOPPER_MODELS.filter((m) => PEOPLE_GENDERS[m][look] === 'woman');
  const ids = Array.from({ length: 200 }, (_, i) => 'visitor-' + i * 7919);

  it.each<[string | null, string | null]>([
    ['Emma', 'woman'],
    ['  emma   Stone', 'woman'],
    ['Zoë', null],
    ['Sam', null],
    ['', null],
    [null, null],
    ['Oliver-James', null],
    ['OLIVER', 'man'],
  ])('gender of %j', (name, gender) => {
    expect(genderOfName(name) ?? null).toBe(gender);
  });

  it('gives Emma a woman model of the look, whatever the id', () => {
    expect(women('soft-clay')).toEqual(['s2', 's3', 's4', 's7', 's8']);
    expect(women('village')).toEqual(['shopper', 's3', 's5', 's7']);
    for (const look of ['soft-clay', 'village'] as LookId[]) {
      const got = new Set(ids.map((id) => personModelFor({ id, name: 'Emma Watts' }, look)));
      expect([...got].sort()).toEqual([...women(look)].sort());
    }
  });

  it.each([null, 'Sam', 'Zoë'])('gives %j any of the nine by id', (name) => {
    const got = new Set(ids.map((id) => personModelFor({ id, name }, 'soft-clay')));
    expect(got.size).toBe(9);
    // The pick is the rolling hash of the id over all nine: "a" is 97, 97 mod 9 = 7.
    expect(personModelFor({ id: 'a', name }, 'village')).toBe(SHOPPER_MODELS[7]);
  });

  it('keeps the hash in 32 bits for long ids', () => {
    const id = 'x'.repeat(50);
    let h = 0;
    for (const c of id) h = (h * 31 + c.charCodeAt(0)) % 2 ** 32;
    expect(personModelFor({ id, name: null }, 'soft-clay')).toBe(SHOPPER_MODELS[h % 9]);
  });

  it('gives the same visitor the same model every time', () => {
    for (const id of ids.slice(0, 20)) {
      const first = personModelFor({ id, name: 'Liam' }, 'village');
      expect(personModelFor({ id, name: 'Liam' }, 'village')).toBe(first);
      expect(PEOPLE_GENDERS[first].village).toBe('man');
    }
  });
});

describe('face icons', () => {
  let restore: () => void;
  beforeEach(() => {
    restore = installSeams({ storage: new StorageHub().storage });
    dropSettingsStore();
  });
  afterEach(() => {
    dropSettingsStore();
    restore();
  });

  it('match the figure in the settings look', () => {
    const v = { id: 'abc', name: 'Emma' };
    expect(faceIconUrl(v)).toBe('/icons/face-' + personModelFor(v, 'soft-clay') + '.png');
    expect(staffFaceUrl()).toBe('/icons/face-staff.png');
    settingsStore.set({ look: 'village' });
    expect(personModelFor(v)).toBe(personModelFor(v, 'village'));
    expect(faceIconUrl(v)).toBe('/icons/village/face-' + personModelFor(v, 'village') + '.png');
    expect(staffFaceUrl(2)).toBe('/icons/village/face-staff-2.png');
    expect(staffFaceUrl(1)).toBe('/icons/village/face-staff.png');
  });
});
