// What the service knows of a signed-in customer (name, e-mail, orders,
// lifetime spend), asked for once per visitor in a page's life, even when
// the answer fails: the call is metered.
import type { ProfileAnswer, Visitor } from '../../data/types';

/** The name as the profile shows it: null when empty, an address, or just the e-mail again. */
export function cleanProfileName(name: unknown, email: unknown): string | null {
  const trimmed = typeof name === 'string' ? name.trim() : '';
  if (trimmed === '' || trimmed.includes('@')) return null;
  const mail = typeof email === 'string' ? email.trim() : '';
  return trimmed.toLowerCase() === mail.toLowerCase() ? null : trimmed;
}

export interface FactsPorts {
  /** The visitor-profile call of the store in use; null without a desktop account and a store. */
  ask: ((visitorId: string) => Promise<ProfileAnswer>) | null;
  /** The visitor's facts have just been filled in. */
  arrived(visitor: Visitor): void;
}

export interface VisitorFacts {
  /** Asks for the visitor's facts when they are worth asking for and were never asked. */
  fetch(visitor: Visitor): void;
  dispose(): void;
}

export function visitorFacts(ports: FactsPorts): VisitorFacts {
  const asked = new Set<string>();
  let live = true;
  return {
    fetch(visitor) {
      const ask = ports.ask;
      if (!ask || !visitor.signedIn || visitor.factsKnown || asked.has(visitor.id)) return;
      asked.add(visitor.id);
      void ask(visitor.id).then(
        (answer) => {
          if (!live || !answer.ok) return;
          visitor.name = cleanProfileName(answer.name, answer.email);
          visitor.email = answer.email ? answer.email : null;
          visitor.orders = answer.orders ?? 0;
          visitor.lifetimeSpend = answer.spent ?? 0;
          visitor.factsKnown = answer.orders !== null;
          ports.arrived(visitor);
        },
        () => {},
      );
    },
    dispose() {
      live = false;
      asked.clear();
    },
  };
}
