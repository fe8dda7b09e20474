// The page's data layer in one import.
export * from './types';
export * from './json';
export * from './seams';
export * from './vocabulary';
export * from './faults';
export * from './shell';
export * from './credits';
export * from './handles';
export * from './settings';
export * from './clock';
export * from './timers';
export * from './account';
export * from './feed';
export * from './pictures';
export * from './picture-finder';
export * from './brand-colour';
export * from './places';
