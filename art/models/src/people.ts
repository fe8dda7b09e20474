// Who the eleven people of each look are. Shoppers follow the catalogue's
// genders; the village look's "s4" and "s9" are one man drawn twice.
import { PEOPLE_GENDERS, SHOPPER_MODELS } from '../../../web/toolkit/catalogue';
import type { FigureRecipe } from './figures';
import type { Look } from './looks';

const SKINS = ['#f3cfb3', '#e8b48f', '#c98e66', '#a06a48', '#f6d9c4', '#7a4f36', '#dba383', '#eec3a3', '#b77c57'];

// Soft-clay: sweet-shop pastels.
const SOFT_WOMEN: Omit<FigureRecipe, 'skin'>[] = [
  { gender: 'woman', hair: 'bob', hairColour: '#5a3b2e', top: '#f29e8e', bottom: '#6f8fc9', shoes: '#f6efe4', skirt: true },
  { gender: 'woman', hair: 'long', hairColour: '#e0b26b', top: '#9fd3c7', bottom: '#f2d27a', shoes: '#c8553d', extras: ['glasses'] },
  { gender: 'woman', hair: 'bun', hairColour: '#2f2624', top: '#c6b8e6', bottom: '#5b6b8c', shoes: '#3d3f4a', extras: ['scarf'], accent: '#f7c66b' },
  { gender: 'woman', hair: 'curly', hairColour: '#8a4a2f', top: '#f5d48a', bottom: '#e58a73', shoes: '#6b4f3f', skirt: true },
  { gender: 'woman', hair: 'ponytail', hairColour: '#b8613a', top: '#a9c9ee', bottom: '#f1a9bd', shoes: '#ffffff', extras: ['beanie'], accent: '#e56b6f' },
];
const SOFT_MEN: Omit<FigureRecipe, 'skin'>[] = [
  { gender: 'man', hair: 'short', hairColour: '#4a3428', top: '#7fb8a4', bottom: '#475a80', shoes: '#5a4038' },
  { gender: 'man', hair: 'curly', hairColour: '#1f1a19', top: '#f0a35e', bottom: '#5f6f52', shoes: '#f6efe4', extras: ['cap'], accent: '#4f7cac' },
  { gender: 'man', hair: 'bald', hairColour: '#9b8f86', top: '#b6a3d9', bottom: '#3f4b63', shoes: '#2d2a30', extras: ['beard', 'glasses'] },
  { gender: 'man', hair: 'short', hairColour: '#d9b36c', top: '#ef8a8a', bottom: '#7d8fa3', shoes: '#8a5a44', extras: ['bowtie'], accent: '#3f6c8f' },
];

// Village: wool, linen and oiled cotton.
const VILLAGE_WOMEN: Omit<FigureRecipe, 'skin'>[] = [
  { gender: 'woman', hair: 'bun', hairColour: '#6b4a34', top: '#b5533c', bottom: '#4a5a3f', shoes: '#3b2c24', skirt: true, extras: ['shawl'], accent: '#e7d8b8' },
  { gender: 'woman', hair: 'long', hairColour: '#c99a5b', top: '#7a8f6a', bottom: '#6b4f3f', shoes: '#4a3528', skirt: true },
  { gender: 'woman', hair: 'bob', hairColour: '#3a2a22', top: '#d8b56a', bottom: '#5d6b80', shoes: '#3b2c24', extras: ['scarf'], accent: '#8c3b2f' },
  { gender: 'woman', hair: 'ponytail', hairColour: '#9b5a36', top: '#6f87a0', bottom: '#8b6d4f', shoes: '#2f2522', extras: ['glasses'] },
  { gender: 'woman', hair: 'curly', hairColour: '#2b2220', top: '#a3577a', bottom: '#3f4a3a', shoes: '#5a4030', skirt: true },
];
const VILLAGE_MEN: Omit<FigureRecipe, 'skin'>[] = [
  { gender: 'man', hair: 'short', hairColour: '#5a3f2e', top: '#5f7a56', bottom: '#5a4a3a', shoes: '#2f2522', extras: ['flatcap'], accent: '#7b6a55' },
  { gender: 'man', hair: 'short', hairColour: '#2a211d', top: '#8c3b2f', bottom: '#3f4a5e', shoes: '#3b2c24', extras: ['beard'] },
  { gender: 'man', hair: 'bald', hairColour: '#a89a8a', top: '#c9a66b', bottom: '#4c5a45', shoes: '#4a3528', extras: ['glasses', 'scarf'], accent: '#3d5a73' },
  { gender: 'man', hair: 'curly', hairColour: '#7a4b2c', top: '#4e6b86', bottom: '#6b5a48', shoes: '#2f2522', extras: ['beanie'], accent: '#b5533c' },
  { gender: 'man', hair: 'short', hairColour: '#c7a46a', top: '#9a7b5a', bottom: '#3b3f4a', shoes: '#3b2c24', extras: ['bowtie'], accent: '#8c3b2f' },
];

const STAFF: Record<Look, FigureRecipe[]> = {
  'soft-clay': [
    { gender: 'woman', skin: '#eec3a3', hair: 'bun', hairColour: '#7a3f2a', top: '#f6efe4', bottom: '#3d3f4a', shoes: '#3d3f4a', extras: ['apron'], accent: '#e0725a' },
    { gender: 'man', skin: '#a06a48', hair: 'short', hairColour: '#1f1a19', top: '#f6efe4', bottom: '#3d3f4a', shoes: '#3d3f4a', extras: ['apron', 'glasses'], accent: '#4f9a8a' },
  ],
  village: [
    { gender: 'woman', skin: '#f3cfb3', hair: 'bun', hairColour: '#8a4a2f', top: '#e7d8b8', bottom: '#4a3b34', shoes: '#2f2522', extras: ['apron'], accent: '#5c6e4a' },
    { gender: 'man', skin: '#c98e66', hair: 'short', hairColour: '#3a2a22', top: '#e7d8b8', bottom: '#4a3b34', shoes: '#2f2522', extras: ['apron', 'beard'], accent: '#8c5a3c' },
  ],
};

/** The eleven people of a look by model name. */
export function peopleOf(look: Look): Map<string, FigureRecipe> {
  const women = look === 'soft-clay' ? SOFT_WOMEN : VILLAGE_WOMEN;
  const men = look === 'soft-clay' ? SOFT_MEN : VILLAGE_MEN;
  const out = new Map<string, FigureRecipe>();
  let w = 0;
  let m = 0;
  SHOPPER_MODELS.forEach((name, i) => {
    if (look === 'village' && name === 's9') {
      out.set(name, out.get('s4')!);
      return;
    }
    const gender = PEOPLE_GENDERS[name][look];
    const base = gender === 'woman' ? women[w++ % women.length] : men[m++ % men.length];
    if (base.gender !== gender) throw new Error(`figure ${name} drawn as the wrong person`);
    out.set(name, { ...base, skin: SKINS[(i * 4 + (look === 'village' ? 1 : 0)) % SKINS.length] });
  });
  out.set('staff', STAFF[look][0]);
  out.set('staff-2', STAFF[look][1]);
  return out;
}
