// The three live boards inside the shop, each a copy of its model with a
// canvas face that follows the day's statistics.
import { Group } from 'three';
import type { LookId } from '../data/types';
import { liveStats } from '../data/live-stats';
import type { AccessoryModels } from './accessory-row';
import { type BoardCanvas, boardPlace, makeBoardCanvas, makeBoardPanel } from './board-kit';
import { type BoardDraw, drawAskedBoard, drawRecordsBoard, drawVisitorsBoard } from './board-faces';
import { boardCanvas, isBuilding, onStatsChange, trackDisposable } from './displays';

export type LiveBoardName = 'footfall' | 'asked' | 'record';

const BOARDS: Readonly<Record<LiveBoardName, { model: string; draw: BoardDraw }>> = Object.freeze({
  footfall: { model: 'footfall', draw: drawVisitorsBoard },
  asked: { model: 'asked-board', draw: drawAskedBoard },
  record: { model: 'record-board', draw: drawRecordsBoard },
});

function newLiveCanvas(look: LookId, name: LiveBoardName, draw: BoardDraw): BoardCanvas {
  const board = makeBoardCanvas(look, boardPlace(look, name));
  trackDisposable(board.tex, board.mat);
  if (isBuilding()) onStatsChange((data) => draw(board, data));
  return board;
}

/** The named board's canvas for the shop being built (copies of one board share it), drawn now. */
export function boardCanvasFor(look: LookId, name: LiveBoardName, draw: BoardDraw): BoardCanvas {
  const board = isBuilding() ? boardCanvas(name, () => newLiveCanvas(look, name, draw)) : newLiveCanvas(look, name, draw);
  draw(board, liveStats.data());
  return board;
}

/** The live board as its model and face; nothing when the model set lacks the model. */
export function makeLiveBoard(look: LookId, name: LiveBoardName, models: AccessoryModels | null): Group | null {
  const { model: modelName, draw } = BOARDS[name];
  const model = models?.props.get(modelName);
  if (!model) return null;
  const board = boardCanvasFor(look, name, draw);
  const group = new Group();
  group.add(model.clone(true), makeBoardPanel(board));
  return group;
}
