// The settings dialog's fixed words: its sections, and the names and lines of
// the notifications, sounds, looks and store types it lists.
import type { LookId, NotifyKind, SoundName, StoreType } from '../../data/types';

export type SettingsTab = 'speed' | 'credits' | 'shoppers' | 'notifications' | 'sounds' | 'look' | 'assistant' | 'updates';

export interface SettingsTabRow {
  key: SettingsTab;
  label: string;
  picture: string;
}

export const SETTINGS_TABS: readonly SettingsTabRow[] = Object.freeze([
  { key: 'speed', label: 'Speed', picture: 'rabbit.png' },
  { key: 'credits', label: 'Credits', picture: 'coin.svg' },
  { key: 'shoppers', label: 'Shoppers', picture: 'stat-visitors.png' },
  { key: 'notifications', label: 'Notifications', picture: 'back_in_stock.png' },
  { key: 'sounds', label: 'Sounds', picture: 'enter.png' },
  { key: 'look', label: 'Look', picture: 'variant_preview.png' },
  { key: 'assistant', label: 'Assistant', picture: 'best_sellers.png' },
  { key: 'updates', label: 'Updates', picture: 'update.png' },
] as SettingsTabRow[]);

export const SETTINGS_HEADINGS: Readonly<Record<SettingsTab, string>> = Object.freeze({
  speed: 'Speed',
  credits: 'Credits and stamps',
  shoppers: 'Shoppers on screen',
  notifications: 'Notifications',
  sounds: 'Sounds',
  look: 'Look',
  assistant: 'Assistant',
  updates: 'Updates',
});

export function isSettingsTab(key: unknown): key is SettingsTab {
  return typeof key === 'string' && SETTINGS_TABS.some((t) => t.key === key);
}

export const NOTIFY_TEXTS: Readonly<Record<NotifyKind, { title: string; line: string }>> = Object.freeze({
  order: { title: 'New order', line: 'Someone paid. The best kind of news.' },
  enter: { title: 'Visitor entered', line: 'A shopper walked into the store.' },
  leave: { title: 'Visitor left', line: 'A shopper walked out.' },
  add_to_cart: { title: 'Added to cart', line: 'A product went into a cart.' },
  not_found: { title: 'Landed on a broken link', line: 'A broken link you may want to fix.' },
  no_results: { title: 'Search with no results', line: 'Someone looked for something you do not list.' },
});

/** Each sound: the activity whose picture stands beside it, and its name. */
export const SOUND_TEXTS: Readonly<Record<SoundName, { activity: string; name: string }>> = Object.freeze({
  bell: { activity: 'enter', name: 'Visitor walks in' },
  coin: { activity: 'order', name: 'New order' },
  pop: { activity: 'add_to_cart', name: 'Added to cart or wishlist' },
  tick: { activity: 'checkout', name: 'Checkout started' },
  oops: { activity: 'not_found', name: 'Broken link or rage click' },
  empty: { activity: 'no_results', name: 'Search with no results' },
  bye: { activity: 'leave', name: 'Visitor leaves' },
});

export const LOOK_TEXTS: Readonly<Record<LookId, { name: string; line: string }>> = Object.freeze({
  'soft-clay': { name: 'Soft clay', line: 'Matte, rounded and calm' },
  village: { name: 'Storybook village', line: 'Painted wood and friendly faces' },
});

export const STORE_TYPE_SHORT: Readonly<Record<StoreType, string>> = Object.freeze({
  fashion: 'Fashion', beauty: 'Beauty', home: 'Home', electronics: 'Electronics', food: 'Food', auto: 'Auto',
  music: 'Music', crafts: 'Crafts', jewellery: 'Jewellery', sports: 'Sports', pets: 'Pets', toys: 'Toys',
  general: 'General',
} as Record<StoreType, string>);
