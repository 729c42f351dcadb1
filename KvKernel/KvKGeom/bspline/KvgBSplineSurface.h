// The kernel's NURBS surface, held as an Open CASCADE Geom_BSplineSurface with the kernel's extension and normals.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cfloat>
#include <cstdint>

class Geom_BSplineSurface;
class KvgProjectPointOnBSurface;
namespace opencascade {
template <class T> class handle;
}

// Poles are in model coordinates, u-major in every flat array (pole (i, j) at i x nV + j). The mappings are the
// identity over the library bounds, periodic in a direction that closes or was asked to be. The library surface
// is periodic only where that was asked for and its multiplicities allow it. The surface holds one counted
// reference to its library surface, exclusively: copies deep-copy it.
//
// Slots are numbered from 0 as the surface base numbers them; base slots not overridden answer as the base does
// (the local primitives are never used: the overridden slots work on the library surface, whose parameters are
// the surface's own).
class KvgBSplineSurface : public KvgSurface {
public:
    static constexpr std::uint32_t kClassId = 15002;

    // No library surface, no cache entry, nothing known about periodicity (tolerances DBL_MAX).
    KvgBSplineSurface();
    // Takes a reference to the library surface, resets the caches and sets up the domain (status not reported).
    explicit KvgBSplineSurface(const opencascade::handle<Geom_BSplineSurface>& surface);
    // Deep-copies the library surface; mappings, periodicity answers and their tolerances copied; no cache entry.
    KvgBSplineSurface(const KvgBSplineSurface& other);
    KvgBSplineSurface& operator=(const KvgBSplineSurface&) = delete;
    // Releases the projection tree, then the library surface.
    ~KvgBSplineSurface() override; // slot 0

    std::uint32_t GetClassId() const override;           // slot 1: 15002
    bool IsKindOf(std::uint32_t classId) const override; // slot 2: 15002, 15031, 12061, 0

    // A copy into *out: 0; 200 when nothing was made; 301 when allocating or copying raised.
    KvStatus Clone(KvgSurface** out) const override; // slot 9
    // The cached answer when it was found with a tolerance no larger than this one (null: 0.0); else the generic
    // test, whose answer is stored with this tolerance.
    bool IsPeriodic(bool u, const double* tolerance = nullptr) const override; // slot 10
    // The point and partial derivatives up to order n: entry (n+1) i + j holds d^(i+j) / du^i dv^j, for i + j <= n.
    // extend: parameters outside the domain lie on the linear extension (else they are clamped). uSide, vSide: at
    // a domain end the minimum is taken from outside when set, the maximum when clear (second derivatives across
    // it are then 0). 0; -1 when the needed order exceeds 4; 301 when the library raises; 200 without a surface.
    KvStatus EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extend, KvgVector3d* out,
                                 bool uSide = true, bool vSide = true) const override; // slot 14
    // The unit normal, through second derivatives where a first derivative vanishes (poles) or both are parallel
    // (cusps). 0; -1 when evaluation fails or a vector cannot be normalised; 303 when both tangents vanish.
    KvStatus EvaluateNormal(const KvgVector2d& uv, double tolerance, bool extend,
                            KvgVector3d& normal) const override; // slot 15
    // The library bounds (u first, v first, u last, v last); the mapping's domain before Build.
    KvStatus GetDomain(KvgBox2d& box) const override; // slot 20
    bool UsesNumericProjection() const override;      // slot 31: true

    // Own slots after the surface base's 56.
    // Segments the library surface to the box. 22 until built.
    virtual KvStatus Segment(const KvgBox2d& box); // slot 56
    // Whether the surface collapses to a point along a parameter line through uv. False until built.
    virtual bool IsDegenerateAt(const KvgVector2d& uv, bool* inU, const double* tolerance) const; // slot 57
    // Library degree elevation in one direction. 22 until built.
    virtual KvStatus IncreaseDegree(bool u, unsigned int degree); // slot 58
    // Library knot insertion in one direction; multiplicity 0 gives 20. 22 until built.
    virtual KvStatus InsertKnot(bool u, const double* knot, unsigned int multiplicity); // slot 59
    // Gives both surfaces one range, degree and knot vector in the direction. 22 until built.
    virtual KvStatus MakeCompatible(bool u, KvgBSplineSurface& other); // slot 60
    // A new surface of this one followed by the other in the direction. 22 until built.
    virtual KvStatus Join(const KvgSurface& other, bool u, KvgBSplineSurface** result) const; // slot 61

    // A new surface (reference count 0) from a definition: the library build, one repair and retry when refused,
    // the wrapping, then the periodic requests (flag byte not 0) recorded as known answers. 20 for bad weights,
    // -1 for counts that do not fit, 301 when the library refuses the repaired definition.
    static KvStatus Create(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                           const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots, const KvgArrayOfUInt& uMults,
                           const KvgArrayOfUInt& vMults, unsigned int uDegree, unsigned int vDegree,
                           const bool* uPeriodic, const bool* vPeriodic, KvgBSplineSurface** out);
    // The same into this surface: on success the caches are reset and the domain set up (its status returned);
    // the periodic flags act on the library build only.
    KvStatus Build(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights, const KvgArrayOfDouble& uKnots,
                   const KvgArrayOfDouble& vKnots, const KvgArrayOfUInt& uMults, const KvgArrayOfUInt& vMults,
                   unsigned int uDegree, unsigned int vDegree, const bool* uPeriodic, const bool* vPeriodic);
    // Forgets the periodicity answers and releases the projection tree.
    void ResetCaches();
    // Clamps the library surface to its usable bounds and installs the identity mappings, periodic where
    // IsPeriodic says so. 0, or 301 when the library raises (the domain then stays as it was).
    KvStatus SetUpDomain();
    // Releases the projection-cache entry when there is one (its index becomes -1); 0 or the cache's status.
    KvStatus ReleaseProjectionTree();
    // The surface's projection tree: the cached one (stamped as used), or a new one built and inserted into the
    // surface cache with this surface as owner. 200 without a cache, for an index above 99 or an entry without a
    // tree; build and insertion failures as they come. The cache keeps the tree.
    KvStatus GetProjectionTree(KvgProjectPointOnBSurface*& tree) const;

    // Definition accessors: 301 when the library raises, else 0.
    KvStatus GetPoles(KvgArrayOfVector3d& out) const;
    // Empty for a non-rational surface.
    KvStatus GetWeights(KvgArrayOfDouble& out) const;
    KvStatus GetKnots(bool u, KvgArrayOfDouble& knots, KvgArrayOfUInt* mults) const;
    unsigned int GetDegree(bool u) const;
    unsigned int GetPoleCount(bool u) const;
    bool IsRational() const;
    // Exactly what Create takes.
    KvStatus GetDefinition(KvgArrayOfVector3d& poles, KvgArrayOfDouble& weights, KvgArrayOfDouble& uKnots,
                           KvgArrayOfDouble& vKnots, KvgArrayOfUInt& uMults, KvgArrayOfUInt& vMults,
                           unsigned int& uDegree, unsigned int& vDegree) const;
    // Whether the library surface is periodic in u and v, and the definition of its non-periodic form.
    KvStatus GetNonPeriodicDefinition(KvgArrayOfVector3d& poles, KvgArrayOfDouble& weights, KvgArrayOfDouble& uKnots,
                                      KvgArrayOfDouble& vKnots, KvgArrayOfUInt& uMults, KvgArrayOfUInt& vMults,
                                      unsigned int& uDegree, unsigned int& vDegree, bool& uPeriodic,
                                      bool& vPeriodic) const;

    // The library surface (null before Build); the surface keeps its reference.
    Geom_BSplineSurface* GetLibrarySurface() const { return m_surface; }
    std::int32_t GetProjectionCacheIndex() const { return m_cacheIndex; }
    void SetProjectionCacheIndex(std::int32_t index) { m_cacheIndex = index; }
    std::uint16_t GetPeriodicityFlags() const { return m_periodicFlags; }

private:
    // Builds the library surface with one repair and retry; the first failing status otherwise.
    static KvStatus BuildWithRepair(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                                    const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                                    const KvgArrayOfUInt& uMults, const KvgArrayOfUInt& vMults, unsigned int uDegree,
                                    unsigned int vDegree, const bool* uPeriodic, const bool* vPeriodic,
                                    opencascade::handle<Geom_BSplineSurface>& out);
    void SetLibrarySurface(Geom_BSplineSurface* surface);

    Geom_BSplineSurface* m_surface = nullptr;
    // Written back by the projection cache, also from const projections.
    mutable std::int32_t m_cacheIndex = -1;
    // The periodicity cache, filled by the const periodicity query.
    mutable std::uint16_t m_periodicFlags = 0;
    mutable double m_uTolerance = DBL_MAX;
    mutable double m_vTolerance = DBL_MAX;
};
