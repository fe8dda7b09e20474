// The 3D toolkit in one import.
export * from './looks';
export * from './palette';
export * from './shapes';
export * from './makers';
export * from './random';
export * from './textures';
export * from './materials';
export * from './night';
export * from './cloth';
export * from './glow';
export * from './lighting';
export * from './lamps';
export * from './shadow';
