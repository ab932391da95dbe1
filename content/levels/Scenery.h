#pragma once
// The static world of a level: ground, edge walls, streets, buildings and props, laid out by
// the map's theme and the same on every load. Everything solid has a box collider (which the
// navigation mesh is baked from) and a surface tag; everything drawn uses a handful of shared
// unit meshes, so the renderer draws the whole town in a few instanced calls.
namespace us::content {

struct MapDesc;

void BuildScenery(const MapDesc& map);

}  // namespace us::content
