// What the page counts since it loaded, for the header's counters.

/** Counted since the page loaded. */
export interface SessionCounts {
  carts: number;
  orders: number;
  revenue: number;
}

export function freshCounts(): SessionCounts {
  return { carts: 0, orders: 0, revenue: 0 };
}
