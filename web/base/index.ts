// The page's lowest layer: lifetimes, events and timers. It imports nothing.
export * from './lifecycle';
export * from './event';
export * from './scheduler';
