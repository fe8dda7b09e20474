export let floorW = 16; export let floorD = 12;
