// The arrange bar: what is picked, and the buttons to turn, remove or carry
// it, each with a tip that says why it is or is not possible.
import type { ThingInfo } from '../../scene/arrange-mode';

const NOTHING = 'Pick something in the shop first';

export function showArrangeBar(doc: Document, thing: ThingInfo | null): void {
  const $ = (id: string) => doc.getElementById(id);
  const text = (id: string, t: string) => {
    const el = $(id);
    if (el) el.textContent = t;
  };
  const tip = (id: string, t: string) => $(id)?.setAttribute('data-tip', t);
  const disable = (id: string, off: boolean) => {
    const el = $(id) as HTMLButtonElement | null;
    if (el) el.disabled = off;
  };
  text('arrange-name', thing ? thing.name : 'Arrange the shop');
  text('arrange-note', thing
    ? thing.note || 'Accessory. Drag it into place, or remove it.'
    : 'Drag anything with a teal mark to move it. Press its turn button to turn it.');
  $('arrange-bar')?.classList.toggle('fixed', !!thing && !thing.removable);
  disable('arrange-turn', !thing?.turnable);
  tip('arrange-turn-wrap', !thing ? NOTHING : thing.turnable ? 'Give it a quarter turn' : 'Things on a wall cannot be turned');
  disable('arrange-remove', !thing?.removable);
  tip('arrange-remove-wrap', !thing ? NOTHING
    : thing.removable ? 'Take it out of the shop' : 'It can be moved, but it stays in the shop');
  disable('arrange-carry', !thing?.carry);
  text('arrange-carry-tx', thing?.carry === 'down' ? 'Move downstairs' : 'Move upstairs');
  tip('arrange-carry-wrap', !thing ? NOTHING : thing.carry ? `Carry it ${thing.carry}stairs`
    : 'This one stays where it is: the sign on the roof, the assistants on the shop floor');
}
