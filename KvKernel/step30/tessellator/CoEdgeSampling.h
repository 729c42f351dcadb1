// Pieces of the sampling of a co-edge in its face's (u,v) domain: projection to (u,v) candidates, the (u,v)
// curve at a sample's relative position, and the placing of (u,v)-curve samples at the seams of closed faces.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/tessellator/CoEdgeUVRules.h"

#include <cstdint>

class KvCoEdge;
class KvgCurve;
class KvgSurface;
struct KvgBox2d;
struct KvgInterval;

// With useStart the candidates are the start alone (0). Otherwise every (u,v) at which the point projects onto the
// surface, refined near the start when one is given, the tolerance widened tenfold once when nothing projects:
// 0 or that status.
int ProjectPointToFaceUV(const KvgSurface& surface, const KvgVector3d& point, double tolerance, std::uint8_t flag,
                         const KvgVector2d* start, bool useStart, KvgArrayOfVector2d& candidates);

// The (u,v) curve's point at the relative position of sample i between the first and the last sample's
// parameters, over the interval forwards or backwards. 0, -1 when the parameters do not vary, or the evaluation's
// status. The box is not read.
int EvaluateUVCurveAtSample(std::uint32_t i, const KvgCurve& uvCurve, bool forward, const KvgInterval& interval,
                            const KvgBox2d& box, const KvgArrayOfTessSample& samples, KvgVector2d& uv);

// With the seam flag set, on a face closed in u and/or v: samples at the ends of the co-edge that jumped by more
// than 0.75 of the period across the seam go back to the side of their neighbours, and a co-edge lying wholly on
// the seam goes to the bound its direction (or the previous co-edge's end, or the next co-edge's start) calls
// for. 0.
int PlaceSeamEdgeSamples(const KvCoEdge& coedge, const KvCoEdgeUVRules& rules, double tolerance,
                         const KvgSurface& surface, const KvgBox2d& box, const KvgVector2d* previousUV,
                         KvgArrayOfTessSample& samples);

// The (u,v) of a co-edge's samples: a blend boundary on its own blend from the sample parameters; with the seam
// flag on a closed face the closed-face walks; otherwise each sample's projection nearest to the start (the
// (u,v) curve's point at the sample when useUVCurve), the last one nearest to the continued last step. The
// skip-crossings byte is cleared first. 0, a callee's status, or -1.
int AssignSampleParameters(const KvCoEdge& coedge, const KvCoEdgeUVRules& rules, double tolerance,
                           const KvgSurface& surface, const KvgBox2d& box, const KvgCurve* curve,
                           const KvgVector2d* previousUV, KvgArrayOfTessSample& samples, std::uint8_t& skipCrossings);

// Fits (u,v) that came with the curve to the seams of the face: on an open face with a periodic parameterisation
// they are clamped through it; in a closed direction values within the parameter tolerance of a bound snap onto it,
// values beyond a bound come back by one period, and an end sample takes the bound on its neighbour's side (the
// opposite bound of the surface's domain when it lies more than 0.8 periods from its neighbour on a seam).
void FitCurveUVToSeams(const KvgSurface& surface, const KvgBox2d& box, bool closedU, bool closedV, double tolerance,
                       KvgArrayOfTessSample& samples);

// Whether the edge's curve (an intersection curve or a blend boundary) carries (u,v) of the face's surface: the side
// code (0 or 1: the intersection curve's first or second surface; 2 or 3: a blend boundary seen from the blend's
// support surfaces) when the face's and the neighbouring face's surfaces are the curve's. Surfaces are told apart
// by the base information attached to them; a neighbour surface without it matches any. With a side, its address
// and the scratch list are handed out; the neighbouring face's surface whenever there is one.
void FindIntersectionCurveSide(const KvCoEdge& coedge, const KvgSurface* faceSurface, KvgArrayOfUVPair& scratchUV,
                               std::uint8_t& side, std::uint8_t** sideAddress, const KvgSurface** neighbourSurface,
                               KvgArrayOfUVPair** list);
