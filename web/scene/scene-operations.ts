// The scene operations the controller calls; each runs the scene phase of
// the same name, which a feature fills.
import type { ActivityEvent } from '../data/types';
import type { StreetStore } from '../outdoors/street-slot';

export type { StreetStore as StreetStoreRecord } from '../outdoors/street-slot';
import type { CameraShot } from './camera-flight';
import type { ShopScene } from './shop-scene';
import type { LastOrder, ShownProduct, Trophy } from './phases';
import type { CatalogueRow, TakenArea } from './phases';
import type { ShopperAgent } from './shopper-agent';

/** What the phase-only operations need of a scene (the features' view of it too). */
type PhasesOf = Pick<ShopScene, 'phases'>;

/** The one entry for activity events. */
export function ingestIntoScene(scene: PhasesOf, e: ActivityEvent): void {
  scene.phases.ingest.run(e);
}

export function setMaxPeople(scene: ShopScene, n: number): void {
  scene.maxPeople = n;
}

export function maxPeopleOf(scene: ShopScene): number {
  return scene.maxPeople;
}

/** Starts, changes or ends the assistant's call for attention (null ends it). */
export function callStaff(scene: PhasesOf, icon: string | null): void {
  scene.phases.callStaff.run(icon);
}

/** The assistant nearest the shopper (0 without assistants). */
export function staffNear(scene: ShopScene, agent: ShopperAgent): number {
  return scene.phases.staffNear.ask(agent) ?? 0;
}

export function bestSeenStaff(scene: ShopScene): number {
  return scene.phases.bestSeenStaff.ask() ?? 0;
}

/** Records the picture found for a product (null: none usable). */
export function productImage(scene: PhasesOf, handle: string, url: string | null): void {
  scene.phases.productImage.run(handle, url);
}

/** A click on the door: held open a moment, the bell swings. */
export function holdDoor(scene: ShopScene): void {
  scene.phases.holdDoor.run();
}

/** The store's hour for the daylight, or null when day and night are off. */
export function setDaylight(scene: ShopScene, hour: number | null): void {
  scene.phases.setDaylight.run(hour);
}

/** The products to show in the shop (the controller's display list). */
export function showProducts(scene: PhasesOf, list: readonly ShownProduct[]): void {
  scene.phases.showProducts.run(list);
}

/** The last order, for the till's display. */
export function showLastOrder(scene: PhasesOf, order: LastOrder | null): void {
  scene.phases.showLastOrder.run(order);
}

/** The earned trophies, for the shelf. */
export function setTrophies(scene: ShopScene, list: readonly Trophy[]): void {
  scene.phases.setTrophies.run(list);
}

/** Selects a shopper (null clears the selection). */
export function select(scene: Pick<ShopScene, 'phases'>, agent: ShopperAgent | null): void {
  scene.phases.select.run(agent);
}

/** Follows a shopper with the camera (null stops following). */
export function follow(scene: Pick<ShopScene, 'phases'>, agent: ShopperAgent | null): void {
  scene.phases.followShopper.run(agent);
}

/** Shows only the selected shopper while on; draws. */
export function showAlone(scene: Pick<ShopScene, 'phases'>, on: boolean): void {
  scene.phases.showAlone.run(on);
}

// ---- arranging, floors and building works, accessories

/** Whether arrange mode is on. */
export function isArranging(scene: PhasesOf): boolean {
  return scene.phases.arranging.some();
}

export function arrange(scene: PhasesOf, on: boolean): void {
  scene.phases.arrange.run(on);
}

export function turnPicked(scene: PhasesOf): void {
  scene.phases.turnPicked.run();
}

/** False when nothing removable is picked; otherwise the shop rebuilds without it. */
export function removePicked(scene: PhasesOf): boolean {
  return scene.phases.removePicked.ask() ?? false;
}

export function carryPicked(scene: PhasesOf): void {
  scene.phases.carryPicked.run();
}

export function resetLayout(scene: PhasesOf): void {
  scene.phases.resetLayout.run();
}

export function setLevel(scene: PhasesOf, level: 0 | 1): void {
  scene.phases.setLevel.run(level);
}

export function canBuild(scene: PhasesOf, id: string): boolean {
  return scene.phases.canBuild.ask(id) ?? false;
}

export function canUnbuild(scene: PhasesOf, id: string): boolean {
  return scene.phases.canUnbuild.ask(id) ?? false;
}

export function build_(scene: PhasesOf, id: string): Promise<boolean> {
  return scene.phases.build_.ask(id) ?? Promise.resolve(false);
}

export function unbuild_(scene: PhasesOf, id: string): Promise<boolean> {
  return scene.phases.unbuild_.ask(id) ?? Promise.resolve(false);
}

export function catalogue(scene: PhasesOf): CatalogueRow[] {
  return scene.phases.catalogue.all();
}

export function unlock(scene: PhasesOf, id: string): void {
  scene.phases.unlock.run(id);
}

export function addAccessory(scene: PhasesOf, id: string, fly = false): Promise<{ x: number; y: number } | null> {
  return scene.phases.addAccessory.ask(id, fly) ?? Promise.resolve(null);
}

export function land(scene: PhasesOf): void {
  scene.phases.land.run();
}

/** A kept picture at once, or the picture once drawn ("" for an unknown id). */
export function thumbnail(scene: PhasesOf, id: string): string | Promise<string> {
  return scene.phases.thumbnail.ask(id) ?? '';
}

export function floorTaken(scene: PhasesOf): TakenArea[] {
  return scene.phases.floorTaken.all();
}

export function heightOf(scene: PhasesOf, id: string): number {
  return scene.phases.heightOf.ask(id) ?? 0;
}

export function poseThing(scene: PhasesOf, id: string): void {
  scene.phases.poseThing.run(id);
}

// ---- street mode and camera flights

/** With a list of stores, steps out onto the street (or refreshes it); with null, goes back into the shop. */
export function showStreet(scene: PhasesOf, stores: readonly StreetStore[] | null): void {
  scene.phases.showStreet.run(stores);
}

/** The stores drawer's width over the stage's left edge (0 when closed). */
export function streetRoom(scene: PhasesOf, pixels: number): void {
  scene.phases.streetRoom.run(pixels);
}

export function flyTo(scene: PhasesOf, pose: CameraShot): void {
  scene.phases.flyTo.run(pose);
}
