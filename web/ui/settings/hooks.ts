// What the settings dialog reads and asks of the page around it.
import type { StampEntry } from '../../data/stamps';
import type { Balance, StoreType } from '../../data/types';

/** The shell's update status, plus the two states only the page uses: installing and install-failed. */
export interface UpdateStatus {
  state: string;
  version?: string;
  received?: number | null;
  total?: number | null;
}

export interface UpdatePrefs {
  autoCheck: boolean;
  autoDownload: boolean;
}

/** One of today's jobs of the assistant. */
export interface SettingsJob {
  finding: { id: string; title: string; icon: string };
  done: boolean;
}

export interface TodayCounts {
  visitors: number;
  carts: number;
  orders: number;
}

export interface SettingsHooks {
  /** The credits left as the checks count them. */
  credits(): number;
  /** This month's plan plus the extra requests left. */
  allowance(): number;
  balance(): Balance;
  stamps(): { balance: number; recent: readonly StampEntry[] };
  update(): UpdateStatus;
  /** Null until the shell has answered. */
  updatePrefs(): UpdatePrefs | null;
  setUpdatePrefs(prefs: UpdatePrefs): void;
  checkUpdate(): void;
  downloadUpdate(): void;
  restartToUpdate(): void;
  sawUpdates(): void;
  /** The stamps marking that job done would still earn. */
  jobReward(findingId: string): number;
  jobs(): readonly SettingsJob[];
  today(): TodayCounts | null;
  openFinding(findingId: string): void;
  pickType(type: StoreType): void;
  /** Asks the user first; runs the action on yes. */
  confirmReset(action: () => void): void;
}
