// Small readers for JSON values of unknown shape.
import type { JsonObject } from './types';

/** A plain JSON object (not null, not a list). */
export function isObject(v: unknown): v is JsonObject {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}
