// Small stand-ins for the look's models the town uses: house, tree and lamp
// models one unit tall, and rigged person models whose skeletons a test can
// watch being disposed.
import { Bone, BoxGeometry, Group, Mesh, MeshStandardMaterial, Skeleton, SkinnedMesh, type Object3D } from 'three';
import type { ModelSet, PersonModel } from '../../../../web/toolkit/models';

export function prop(name: string, height = 1): Group {
  const g = new Group();
  g.name = name;
  const geometry = new BoxGeometry(1, height, 1);
  geometry.translate(0, height / 2, 0);
  g.add(new Mesh(geometry, new MeshStandardMaterial({ color: '#777' })));
  return g;
}

export function rigged(name: string): PersonModel {
  const scene = new Group();
  scene.name = name;
  const bone = new Bone();
  bone.name = 'Hips';
  const body = new SkinnedMesh(new BoxGeometry(0.4, 1.7, 0.3), new MeshStandardMaterial());
  body.add(bone);
  body.bind(new Skeleton([bone]));
  scene.add(body);
  return { scene, height: 1.7 };
}

export const HOUSES = ['house-1', 'house-2', 'house-3', 'house-4', 'house-5', 'house-6'];

export function townModels(opts: { houses?: boolean; treeAndLamp?: boolean; people?: number } = {}): ModelSet {
  const props = new Map<string, Object3D>();
  if (opts.houses) for (const n of HOUSES) props.set(n, prop(n));
  if (opts.treeAndLamp) {
    props.set('tree', prop('tree', 3.9));
    props.set('lamp', prop('lamp', 3.4));
  }
  const shoppers = Array.from({ length: opts.people ?? 0 }, (_, i) => rigged(`person-${i}`));
  return { props, shoppers, byName: new Map(), staff: null, staff2: null };
}

/** The village's set: houses, tree, lamp and people. */
export const villageSet = (people = 3) => townModels({ houses: true, treeAndLamp: true, people });
