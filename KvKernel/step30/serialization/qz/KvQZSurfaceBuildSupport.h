// What the surface builds of the compressed face records share: co-edge and vertex access that raises the index
// failure, normalisation with the zero fallback, and setting a surface on a face after its domain steps.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvCoEdge;
class KvFace;
class KvgAxis2Placement;
struct KvgBox2d;
class KvgCone;
class KvgCylinder;
class KvgSurface;
class KvVertex;

// The unbounded range of a linear parameter, and the guard of every normalisation.
constexpr double kQZUnboundedParameter = 12345.0;
constexpr double kQZNormalizeGuard = 1e-24;

// The face's co-edges over all loops, in order.
void GetQZFaceCoEdges(const KvFace& face, KvgArrayOfHandle& out);
// The co-edge at the index; a missing one raises KvStrongAssertFailed.
KvCoEdge& QZCoEdgeAt(KvgArrayOfHandle& coedges, std::uint32_t index);
// The point of a vertex the build requires; a missing vertex raises KvStrongAssertFailed.
KvgVector3d QZRequiredPoint(const KvHandleT<KvVertex>& vertex);
// The start and end vertex of the co-edge's edge, whatever the orientation.
KvgVector3d QZEdgeStartPoint(const KvCoEdge& coedge);
KvgVector3d QZEdgeEndPoint(const KvCoEdge& coedge);
// The co-edge's first and last vertex in loop direction (orientation 1: the edge's start, then its end).
KvgVector3d QZLoopStartPoint(const KvCoEdge& coedge);
KvgVector3d QZLoopEndPoint(const KvCoEdge& coedge);
KvgVector3d QZNormalizedOrZero(const KvgVector3d& v);
// Restricts the surface's domain, then maps it onto the arc-length box when one is given; sets the surface on
// the face on success. The surface is released when nothing holds it.
bool SetQZSurfaceWithDomain(KvFace& face, KvgSurface* surface, const KvgBox2d& domain, const KvgBox2d* lengths);
// The plane through the origin with the normal as its Z and X towards (1, 0, 0), set on the face; false when the
// normal gives no frame or the plane is not made.
bool SetQZPlaneOnFace(KvFace& face, const KvgVector3d& origin, const KvgVector3d& normal);
// The plane in the frame, set on the face; false when it is not made.
bool SetQZPlaneInFrame(KvFace& face, const KvgAxis2Placement& frame);
// The cylinder in the frame, or an empty handle when it is not made.
KvHandleT<KvgCylinder> MakeQZCylinder(const KvgAxis2Placement& frame, double radius);
// The cone's domain cut at its apex: u [0, 360], v from the apex parameter to the unbounded end on the side the
// apex leaves open.
KvgBox2d QZConeDomain(const KvgCone& cone);
