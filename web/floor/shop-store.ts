// What the shop's builders read of a store: its name, web address, brand
// colour and logo.
import type { LookId } from '../data/types';
import { brandPalette, type BrandPalette } from '../toolkit/brand';

export interface ShopStore {
  name: string;
  domain?: string | null;
  color?: string | null;
  logo?: string | null;
}

/** The store's brand palette in a look, when its colour is one. */
export function storeBrand(look: LookId, store: ShopStore): BrandPalette | undefined {
  return brandPalette(store.color, look);
}

/**
 * The host name of a store's domain as written on a door mat: without a web
 * scheme, a leading "www." and any path; the store's name when nothing is left.
 */
export function bareHost(store: ShopStore): string {
  const host = (store.domain ?? '')
    .trim()
    .replace(/^[a-z][a-z0-9+.-]*:\/\//i, '')
    .replace(/^www\./i, '')
    .replace(/\/.*$/s, '');
  return host || store.name;
}
