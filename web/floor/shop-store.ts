// What the shop's builders read of a store: its name, web address, brand
// colour and logo.
import type { LookId } from '../data/types';

export interface ShopStore {
  name: string;
  domain?: string | null;
  color?: string | null;
  logo?: string | null;
}

export interface BrandColours {
  base: string;
  light: string;
  dark: string;
}

type BrandFn = (colour: string | null | undefined, look?: LookId) => BrandColours | undefined;

let brandFn: BrandFn = () => undefined;

/** Lets the page give the brand palette maker (the store identity owns it). */
export function useBrandPalette(fn: BrandFn): void {
  brandFn = fn;
}

export function storeBrand(store: ShopStore): BrandColours | undefined {
  return brandFn(store.color);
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
