// Bodies of faces on closed surfaces built in memory: a sphere cut at a latitude, a sphere with a hole and its plug,
// and a torus cut at two parallels, their faces over the surfaces' whole domains, each loop running with its surface
// and no outer loop set.
#pragma once

#include "support/TrimmedBodies.h"

#include <cstdint>
#include <utility>
#include <vector>

// The full circle of the radius about the z axis at height z, from (radius, 0, z) counter-clockwise seen from +z;
// kept in the body's edges.
KvEdge* AddCircleEdge(TrimmedBody& body, double radius, double z);
// A face of the surface over its whole domain on the body's shell, same sense.
KvFace* AddClosedFace(TrimmedBody& body, KvgSurface* surface);
// A loop of the coedges (edge, 1 when the coedge runs along it), running with the face's surface.
KvLoop* AddClosedLoop(KvFace& face, const std::vector<std::pair<KvEdge*, std::uint8_t>>& coedges);

// The sphere about the origin cut at latitude phi: the cap above (its loop along the circle), then the rest.
void AddCutSphere(TrimmedBody& body, double radius, double phi);
// The sphere about the origin with a round hole about +y, alpha its angular radius (the circle away from the u seam
// and the poles), its loop against the circle; then, with the plug, the cap that fills the hole.
void AddHoledSphere(TrimmedBody& body, double radius, double alpha, bool withPlug = true);
// The torus about the z axis cut at the parallels of tube angles v1 < v2: the band between them, then the rest
// (across the v seam).
void AddCutTorus(TrimmedBody& body, double major, double minor, double v1, double v2);
