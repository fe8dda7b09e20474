// The page's lowest layer: lifetimes, events, timers and markup. It imports nothing.
export * from './lifecycle';
export * from './event';
export * from './scheduler';
export * from './markup';
