// Adaptive sampling of edge curves, (u,v) curves on faces and wire curves into chains of samples whose chords keep
// within the chord tolerance and turn within the angle tolerance; the refinement tests are shared with the surface
// segment sampler.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvCoEdge;
class KvGraphicParameters;
class KvgCurve;
struct KvgInterval;
class KvgSurface;
struct KvgBox2d;

// The sampler's fixed values.
inline constexpr int kKvClosedCurveParts = 4;
inline constexpr int kKvOpenCurveParts = 2;
inline constexpr std::uint32_t kKvSampleIntervalLimit = 1000;
inline constexpr double kKvSampleEvaluationTolerance = 5e-9;
inline constexpr double kKvSampleCoincidence = 1e-12;
inline constexpr double kKvDegreesPerRadian = 57.29577951308232;
// (u,v) of a sample that has none.
inline constexpr double kKvUnsetParameter = 12345.0;

// Samples the curve from t0 to t1 (downwards when t1 < t0) into the array (emptied first). With a surface and a
// domain box the curve is a (u,v) curve mapped through the surface (wrapped into the box when wrap is set and a
// direction is periodic); without them a 3D curve, whose second (u,v) pairs go to secondUV when it is given (the
// side selector picks which pair is whose). 0, the status of a failed end or start-check evaluation, or -1 when a
// midpoint evaluation fails, an end parameter or a sample point is not finite.
std::int32_t AdaptiveCurveSampler(const KvgSurface* surface, const KvgBox2d* domain, bool uPeriodic, bool vPeriodic,
                                  const KvgCurve& curve, double t0, double t1, bool wrap,
                                  const KvGraphicParameters& parameters, KvgArrayOfTessSample& samples,
                                  KvgArrayOfVector2d* secondUV, const std::uint8_t* side);

// An edge's 3D curve over the interval (its own range when null); no surface, no wrapping. -1 for a null curve.
std::int32_t SampleEdgeCurve(const KvgCurve* curve, const KvgInterval* interval, bool uPeriodic, bool vPeriodic,
                             const KvGraphicParameters& parameters, KvgArrayOfTessSample& samples,
                             KvgArrayOfVector2d* secondUV, const std::uint8_t* side);
// A (u,v) curve over its own range, each sample mapped through the surface; -1 when the surface is null.
std::int32_t SampleCurveOnFace(const KvgSurface* surface, const KvgBox2d& domain, bool uPeriodic, bool vPeriodic,
                               const KvgCurve& uvCurve, const KvGraphicParameters& parameters, bool wrap,
                               KvgArrayOfTessSample& samples);
// A bare 3D curve over the interval (its own range when null), no (u,v); -1 when the curve is null.
std::int32_t SampleWireCurve(const KvgCurve* curve, const KvgInterval* interval, const KvGraphicParameters& parameters,
                             KvgArrayOfTessSample& samples);
// The first sample's point becomes the coedge's edge's start vertex point and the last sample's its end vertex
// point (exchanged when sameSense is false); parameters, (u,v) and pool offsets stay. A missing vertex or an empty
// array throws KvStrongAssertFailed. 0.
std::int32_t SnapSamplesToVertices(const KvCoEdge& coedge, bool sameSense, KvgArrayOfTessSample& samples);

// One sample at t: its point, its (u,v) (as floats widened back) and, for intersection curves, the second pair.
// The curve's status, or -1 for a degenerate box or a failed surface evaluation.
std::int32_t EvaluateCurveSample(const KvgSurface* surface, const KvgCurve& curve, const KvgBox2d* domain, bool wrap,
                                 bool uPeriodic, bool vPeriodic, double t, KvgVector3d& point, KvgVector2d& uv,
                                 KvgVector2d* secondUV, std::uint8_t side);
// Brings (u,v) into the box: whole periods in a periodic direction, clamping in the other. -1 (nothing changed)
// for an empty u or v interval, else 0.
std::int32_t WrapIntoDomain(KvgVector2d& uv, double uMin, double uMax, double vMin, double vMax, bool uPeriodic,
                            bool vPeriodic);

// Tests the midpoint of samples i and next (i + 1 when null) against them: 0 within both tolerances, 1 when the
// turn exceeds half the angle, 2 when the midpoint lies farther than the chord tolerance from the chord. An index
// outside the array throws KvStrongAssertFailed.
int CheckSampleInterval(int i, const KvgArrayOfTessSample& samples, const KvgVector3d& midpoint, double chord,
                        double angle, const int* next);
// The turn at p1 is at most the angle (degrees); chords no longer than the granularity always pass.
bool IsTurnWithinAngle(const KvgVector3d& p0, const KvgVector3d& p1, const KvgVector3d& p2, double angle);
// pm lies within c of the line through p0 and p2; tiny offsets pass.
bool IsChordWithinTolerance(const KvgVector3d& p0, const KvgVector3d& pm, const KvgVector3d& p2, double c);
// acos of the dot product of two unit vectors, clamped near +-1.
void AngleBetweenUnitVectors(const KvgVector3d& a, const KvgVector3d& b, double& angle);
// The chain's ends and every consecutive pair lie closer than c; an empty array throws KvStrongAssertFailed.
bool IsCollapsedSampleChain(const KvgArrayOfTessSample& samples, double c);
