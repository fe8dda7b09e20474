// The seasons in the shop: the shared season state kept current, the day
// tick that notices a new store day, and the season's pieces earned, set out
// while their season runs and taken away when it is over (they stay owned).
import { blackFridayDate, dayKeyInZone, seasonOnDay, setSeasonState, seasonState, type SeasonRow } from '../../data/season-calendar';
import type { SeasonProgress } from '../../data/season-progress';
import { todayKey, type StampKind, type StampsWallet } from '../../data/stamps';

export interface SeasonPorts {
  zone(): string | null;
  seasonsOn(): boolean;
  progress: SeasonProgress | null;
  wallet: StampsWallet | null;
  owned(id: string): boolean;
  earnStamps(kind: StampKind, key: string, detail?: string): number;
  grantPiece(id: string): void;
  pieceName(id: string): string;
  /** The placed copies on the floor (accessory id, number). */
  added(): readonly { id: string; n: number }[];
  addThing(id: string): void;
  removeThing(thing: string): void;
  rebuild(): Promise<void>;
  /** Pieces just set out, settled by the next build before its first frame. */
  settle(pieces: string[]): void;
  refreshShop(): void;
  isHidden(): boolean;
}

export interface SeasonKeeper {
  currentSeason(): Readonly<SeasonRow> | null;
  updateSeasonState(): boolean;
  onDayTick(): void;
  placeSeasonPieces(): void;
}

export function seasonKeeper(ports: SeasonPorts): SeasonKeeper {
  let lastDay = '';
  const storeDay = () => dayKeyInZone(ports.zone());

  const currentSeason = (): Readonly<SeasonRow> | null => {
    if (!ports.seasonsOn()) return null;
    return ports.progress ? ports.progress.now() : seasonOnDay(storeDay());
  };

  const updateSeasonState = (): boolean => {
    const day = storeDay();
    const season = currentSeason()?.id ?? null;
    const changed = season !== seasonState.season;
    setSeasonState({ season, orders: ports.progress?.orders() ?? 0, day, blackFriday: blackFridayDate(Number(day.slice(0, 4))) });
    return changed;
  };

  const placeSeasonPieces = (): void => {
    const progress = ports.progress;
    if (!progress || !ports.wallet) return;
    let rebuild = updateSeasonState();
    const season = progress.now();
    if (season) {
      for (const piece of progress.openedToday()) {
        if (ports.owned(piece)) continue;
        ports.earnStamps('season_piece', piece, ports.pieceName(piece));
        ports.grantPiece(piece);
      }
    }
    const added: string[] = [];
    if (ports.seasonsOn() && season) {
      const placed = progress.placed();
      for (const piece of season.pieces) {
        if (!ports.owned(piece) || placed.includes(piece)) continue;
        if (!ports.added().some((a) => a.id === piece)) {
          ports.addThing(piece);
          added.push(piece);
        }
        progress.markPlaced(piece);
        rebuild = true;
      }
    }
    if (ports.seasonsOn()) {
      for (const [key, pieces] of progress.stale()) {
        for (const piece of pieces) {
          for (const copy of ports.added().filter((a) => a.id === piece)) ports.removeThing(`acc-${copy.n}`);
        }
        progress.forget(key);
        rebuild = true;
      }
    }
    // the build settles them before its first frame: no second build after it
    if (added.length > 0) ports.settle(added);
    if (rebuild) void ports.rebuild();
    ports.refreshShop();
  };

  return {
    currentSeason,
    updateSeasonState,
    placeSeasonPieces,
    onDayTick() {
      if (!ports.wallet || ports.isHidden()) return;
      const today = todayKey();
      if (today === lastDay) return;
      lastDay = today;
      ports.wallet.openedToday();
      placeSeasonPieces();
    },
  };
}
