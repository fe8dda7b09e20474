// Ground heights outside the shop. The pavement heights belong to the floor
// plan's outdoor spots; the road lies below both.
export { FRONT_WALK_Y, ROAD_Y, SIDE_WALK_Y } from '../floor/outdoors';
