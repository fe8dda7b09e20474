// The scene on fakes with its assistants, intake, door and bubbles in place:
// events become shoppers, orders cheer, bubbles follow the figures.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { StaffAgent } from '../../../web/scene/staff';
import { ShopScene, type SceneEvents } from '../../../web/scene/shop-scene';
import { callStaff, ingestIntoScene, maxPeopleOf, productImage, setMaxPeople, staffNear } from '../../../web/scene/scene-operations';
import { installBubbles, type BubblesPart } from '../../../web/features/bubbles';
import { installIntake, type IntakePart } from '../../../web/features/intake';
import { installStaff, type StaffPart } from '../../../web/features/staff';
import { installCrowd } from '../../../web/features/crowd';
import { cardBox, type CardBox } from '../../../web/scene/bubbles';
import { freshShop, restoreSeams } from '../floor/support';
import { stillPageSeams, rig, withCounter, type Rig } from './scene-fakes';
import { event, visitor } from './support';
import type { Arrangement } from '../../../web/floor/floor-plan';

/** The store's arrangement as the start-up would load it, handed to each scene. */
let arrangement: Arrangement;

let restore: () => void = () => {};
let scenes: ShopScene[] = [];
let r: Rig;
let calm = false;
type Installed = { intake: IntakePart['intake']; crew: StaffPart['crew']; bubbles: BubblesPart['bubbles']; dispose(): void };
const installed = new Map<ShopScene, Installed>();
const shopExtras = (s: ShopScene): Installed => installed.get(s)!;

/** A scene with the assistants, the intake and the bubbles installed, as the start-up installs them. */
function make(ev: Partial<SceneEvents> = {}): ShopScene {
  const s = new ShopScene(r.stage, { onActivity: vi.fn(), onSelect: vi.fn(), ...ev }, r.parts, { arrangement });
  const staff = installStaff(s);
  const intake = installIntake(s);
  const bubbles = installBubbles(s);
  installed.set(s, {
    intake: intake.intake, crew: staff.crew, bubbles: bubbles.bubbles,
    dispose: () => [bubbles, intake, staff].forEach((d) => d.dispose()),
  });
  scenes.push(s);
  return s;
}

beforeEach(() => {
  arrangement = freshShop().arrangement;
  vi.useFakeTimers();
  calm = false;
  restore = installSeams({
    ...stillPageSeams(),
    clock: { now: () => 1_800_000_000_000, perf: () => 1000 },
    storage: new MemoryStorage(),
    reducedMotion: () => calm,
    random: () => 0.5,
  });
  r = rig();
  withCounter(r);
});

afterEach(async () => {
  for (const s of scenes) {
    installed.get(s)?.dispose();
    s.dispose();
  }
  scenes = [];
  installed.clear();
  restore();
  restoreSeams();
  vi.useRealTimers();
  await r.win.happyDOM.close();
});

async function open(ev: Partial<SceneEvents> = {}): Promise<ShopScene> {
  const s = make(ev);
  await vi.advanceTimersByTimeAsync(1000);
  return s;
}

describe('the scene with its assistants and intake', () => {
  it('places three assistants with their notes at their posts at every build', async () => {
    const s = await open();
    expect(s.staff).toHaveLength(3);
    expect(s.staff.every((a) => a instanceof StaffAgent && a.note !== null)).toBe(true);
    expect(s.staff.map((a) => a.visitor.id)).toEqual(['staff-1', 'staff-2', 'staff-3']);
    const first = s.staff[0];
    await s.build('village');
    expect(s.staff[0]).not.toBe(first);
  });

  it('turns events into shoppers up to the limit, waiting before the first build', async () => {
    const s = make();
    const a = visitor();
    ingestIntoScene(s, event(a, 'enter', { t: 1_800_000_000_000 }));
    expect(s.waiting).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(s.people.has(a.id)).toBe(true);
    setMaxPeople(s, 1);
    expect(maxPeopleOf(s)).toBe(1);
    ingestIntoScene(s, event(visitor(), 'enter', { t: 1_800_000_000_000 }));
    expect(s.people.size).toBe(1);
  });

  it('walks a shopper in, rings the bell, tells the host and shows its bubble', async () => {
    const told: string[] = [];
    const s = await open({ onActivity: (e) => told.push(e.activity) });
    const v = visitor();
    ingestIntoScene(s, event(v, 'enter', { t: 1_800_000_000_000 }));
    ingestIntoScene(s, event(v, 'product_view', { t: 1_800_000_000_000, handle: 'scarf' }));
    for (let i = 0; i < 300 && told.length < 2; i++) s.step(0.1);
    expect(told).toEqual(['enter', 'product_view']);
    productImage(s, 'scarf', 'https://cdn.example.com/scarf.jpg');
    s.draw();
    const el = shopExtras(s).bubbles.bubbleEls.get(s.people.get(v.id)!);
    expect(el?.dataset.pic).toBe('https://cdn.example.com/scarf.jpg');
    expect(el?.parentElement).toBe(s.bubbles);
  });

  it('cheers on an order and bursts the coins from the counter', async () => {
    const s = await open();
    const v = visitor();
    ingestIntoScene(s, event(v, 'enter', { t: 1_800_000_000_000 }));
    ingestIntoScene(s, event(v, 'order', { t: 1_800_000_000_000, amount: 20 }));
    const x = shopExtras(s);
    for (let i = 0; i < 400 && x.intake.coinsAt < 0; i++) s.step(0.1);
    expect(x.intake.coinsAt).toBeGreaterThan(0);
    expect(x.intake.coinFrom.x).toBeCloseTo(12.2);
    expect(s.staff[0].cheerUntil).toBeGreaterThan(s.now);
  });

  it('calls for attention from an assistant and finds the one nearest a shopper', async () => {
    const s = await open();
    callStaff(s, 'warning');
    s.step(0.1);
    const caller = s.staff[shopExtras(s).crew.caller];
    expect(caller.bubble?.icon).toBe('warning');
    const a = s.person(visitor());
    a.place(7.5, 4.5, { x: 7.5, z: 5 });
    expect(staffNear(s, a)).toBe(1);
    callStaff(s, null);
    expect(caller.bubble).toBeNull();
  });
});

describe('a burst of twenty shoppers at once', () => {
  // as a busy demo's first poll hands them over: half for the display table, the rest for the mirror, the rack and the kiosk
  const VISITS = ['product_view', 'product_view', 'option', 'collection', 'search'];
  const T = 1_800_000_000_000;

  /** The stage boxes of the shown cards, read back from their placement as a user's screen lays them out. */
  function shownCards(s: ShopScene): CardBox[] {
    const out: CardBox[] = [];
    for (const el of shopExtras(s).bubbles.bubbleEls.values()) {
      if (el.style.display === 'none') continue;
      const m = /translate\(([-\d.]+)px, ([-\d.]+)px\) scale\(([\d.]+)\)/.exec(el.style.transform);
      if (!m) continue;
      out.push(cardBox(Number(m[1]), Number(m[2]), Number(m[3]), el.dataset.pic !== ''));
    }
    return out;
  }

  it('spreads them over distinct places at their stations: all settle apart, and no bubble covers a neighbour\'s', async () => {
    const s = await open();
    const crowd = installCrowd(s);
    const shoppers = Array.from({ length: 20 }, (_, k) => {
      const v = visitor();
      ingestIntoScene(s, event(v, 'enter', { t: T }));
      ingestIntoScene(s, event(v, VISITS[k % VISITS.length], { t: T, handle: 'scarf' }));
      return v.id;
    });
    for (let i = 0; i < 900; i++) s.step(0.1);
    const people = shoppers.map((id) => s.people.get(id)!);
    expect(people.filter((a) => a.walking)).toEqual([]);
    expect(people.filter((a) => a.root.position.x < 0.55)).toEqual([]);
    let closest = Infinity;
    people.forEach((a, i) => people.forEach((b, j) => {
      if (i < j) closest = Math.min(closest, Math.hypot(a.root.position.x - b.root.position.x, a.root.position.z - b.root.position.z));
    }));
    expect(closest).toBeGreaterThan(0.6);
    // each has one more thing to say where it stands: a plain bubble or a product's card
    people.forEach((a, k) => ingestIntoScene(s, event(a.visitor, k % 2 ? 'scroll' : 'add_to_cart', { t: T, handle: 'scarf' })));
    for (let i = 0; i < 3; i++) s.step(0.1);
    expect(people.every((a) => a.bubble !== null)).toBe(true);
    for (let i = 0; i < 30; i++) s.draw();
    const cards = shownCards(s);
    // cards with no room within one card over their heads wait; most have room, and none covers another
    expect(cards.length).toBeGreaterThanOrEqual(10);
    const covering = cards.flatMap((a, i) => cards.filter((b, j) => i < j && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom));
    expect(covering).toEqual([]);
    crowd.dispose();
  });
});
