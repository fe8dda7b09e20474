// The shop assistants: three at their posts at every build, each with its
// music note, their call for attention, chores and greetings. Both windows
// run it.
import { Vector3 } from 'three';
import { type Disposable, DisposableStore } from '../../base/lifecycle';
import { seams } from '../../data/seams';
import { staffPost } from '../../floor/arrangement';
import { LAYER_FIGURES, setLayers } from '../../scene/layers';
import { makeFigure } from '../../scene/make-person';
import { musicNoteSprite } from '../../scene/music-note';
import { STAFF, StaffAgent } from '../../scene/staff';
import { StaffCrew, type CrewHost } from '../../scene/staff-crew';
import { BOTH_WINDOWS, type Feature, type SceneView } from '../contract';

export interface StaffPart extends Disposable {
  crew: StaffCrew;
  host: CrewHost;
}

const probe = new Vector3();

function staffOf(scene: SceneView): StaffAgent[] {
  return scene.staff.filter((s): s is StaffAgent => s instanceof StaffAgent);
}

function crewHostOf(scene: SceneView): CrewHost {
  const p = scene.phases;
  return {
    get staff() {
      return staffOf(scene);
    },
    shoppers: () => scene.people.values(),
    get arranging() {
      return p.arranging.some();
    },
    reducedMotion: () => seams().reducedMotion(),
    cats: () => p.cats.all(),
    plan: () => scene.plan,
    project: (px, py, pz) => {
      probe.set(px, py, pz).project(scene.camera);
      return { x: probe.x, y: probe.y, z: probe.z };
    },
    cameraDistance: (px, py, pz) => scene.camera.position.distanceTo(probe.set(px, py, pz)),
    cameraSpot: () => ({ x: scene.camera.position.x, z: scene.camera.position.z }),
  };
}

function makeAssistants(scene: SceneView): StaffAgent[] {
  return STAFF.map((visitor, i) => {
    const figure = makeFigure(scene.assets, visitor, true, scene.built, scene.quality);
    const s = new StaffAgent(visitor, figure, scene.world.places);
    const note = musicNoteSprite();
    setLayers(note, LAYER_FIGURES);
    s.attachNote(note);
    const post = staffPost(scene.plan, i);
    s.place(post.x, post.z, post.face);
    return s;
  });
}

/** Adds the assistants' steps and operations to the scene's phases. */
export function installStaff(scene: SceneView): StaffPart {
  const p = scene.phases;
  const own = new DisposableStore();
  const crew = new StaffCrew();
  const host = crewHostOf(scene);
  own.add(p.makeStaff.add(() => makeAssistants(scene)));
  own.add(p.staffNote.add((agent) => {
    if (agent instanceof StaffAgent && !agent.note) agent.attachNote(musicNoteSprite());
  }));
  own.add(p.staffSlice.add((_dt, now) => {
    crew.callStep(host, now);
    crew.chores(host, now);
  }));
  own.add(p.greet.add((_dt, now) => crew.greet(host, now)));
  own.add(p.callStaff.add((icon) => crew.call(host, icon)));
  own.add(p.staffNear.add((agent) => crew.staffNear(host, agent)));
  own.add(p.bestSeenStaff.add(() => crew.bestSeen(host)));
  own.add(p.caller.add(() => (crew.calling !== null ? host.staff[crew.caller] ?? null : null)));
  return { crew, host, dispose: () => own.dispose() };
}

export const staffFeature: Feature = {
  name: 'staff',
  windows: BOTH_WINDOWS,
  install: (context) => installStaff(context.scene),
};
