// A decoration added from the shop sheet: its picture flies from the sheet
// to where the piece lands, and the piece lands when the flight ends (at the
// latest after 900 ms, and also when the animation cannot run).
import { DisposableStore, toDisposable, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import { addAccessory, land } from '../../scene/scene-operations';
import type { FeatureContext } from '../contract';

export const FLY_MS = 560;
export const FLY_LONGEST_MS = 900;

function pictureOf(doc: Document, id: string): HTMLImageElement | null {
  const li = [...doc.querySelectorAll<HTMLElement>('#accessories li.acc')].find((el) => el.dataset.id === id);
  const img = li?.querySelector<HTMLImageElement>('.acc-art img') ?? null;
  return img && !img.hidden ? img : null;
}

export function flyAccessory(
  doc: Document, scene: FeatureContext['scene'], id: string, schedule: Scheduler, reducedMotion: boolean,
): Disposable {
  const own = new DisposableStore();
  const img = pictureOf(doc, id);
  const rect = img?.getBoundingClientRect() ?? null;
  const shown = !!rect && rect.width > 0 && rect.height > 0;
  const fly = shown && !reducedMotion;
  let gone = false;
  own.add(toDisposable(() => {
    gone = true;
  }));
  void addAccessory(scene, id, fly).then((target) => {
    if (gone) return;
    if (!target || !fly || !img || !rect) {
      land(scene);
      return;
    }
    const copy = img.cloneNode() as HTMLImageElement;
    copy.className = 'acc-fly';
    Object.assign(copy.style, {
      position: 'fixed', left: `${rect.left}px`, top: `${rect.top}px`, width: `${rect.width}px`, height: `${rect.height}px`,
      pointerEvents: 'none', margin: '0',
    });
    doc.body.appendChild(copy);
    const dx = target.x - (rect.left + rect.width / 2);
    const dy = target.y - (rect.top + rect.height / 2);
    let landed = false;
    const finish = () => {
      if (landed) return;
      landed = true;
      copy.remove();
      land(scene);
    };
    own.add(toDisposable(() => copy.remove()));
    own.add(schedule.after(FLY_LONGEST_MS, finish));
    try {
      const anim = copy.animate([
        { offset: 0, transform: 'translate(0px, 0px) scale(1)' },
        { offset: 0.45, transform: `translate(${dx * 0.5}px, ${dy * 0.5 - 70}px) scale(1.08)` },
        { offset: 1, transform: `translate(${dx}px, ${dy}px) scale(0.5)`, opacity: 0.85 },
      ], { duration: FLY_MS, easing: 'cubic-bezier(0.3, 0.6, 0.3, 1)', fill: 'forwards' });
      if (anim && 'finished' in anim && anim.finished) void anim.finished.then(finish, finish);
      else if (!anim) finish();
    } catch {
      finish();
    }
  });
  return own;
}
