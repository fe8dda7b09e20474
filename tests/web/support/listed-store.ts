// A disposable store that also lists what joined it, for tests that check
// which of a build's resources its owner took.
import { type Disposable, DisposableStore } from '../../../web/base/lifecycle';

export class ListedStore extends DisposableStore {
  readonly items: Disposable[] = [];

  override add<T extends Disposable>(d: T): T {
    this.items.push(d);
    return super.add(d);
  }
}
