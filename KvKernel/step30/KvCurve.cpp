/*
 * Wraps a curve in a wire body and turns it into wireframe points. The body's wire edge carries
 * the curve and its interval, while the body's topology context carries scale and tolerances, so
 * curve access goes through the body. ComputeTessellation runs TessellateInto on a working copy of
 * the parameters, then delivers the result and may drop the exact curve. Sampling works in
 * unscaled curve units, and the scale is applied to the finished points.
 */
#include "KvKernel/step30/KvCurve.h"

#include "KvKernel/KvKGeom/KvgCompositeCurve.h"
#include "KvKernel/KvKGeom/KvgPolyLine.h"
#include "KvKernel/KvKGeom/KvgTransfoCurve.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvProductTessellation.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvWireEdge.h"

#include <algorithm>
#include <cmath>
#include <utility>

// If cloning the body fails, the copy is left without one and IsEmpty answers true.
KvCurve::KvCurve(const KvCurve& other) : KvRepresentationItem(other) {
    if (!other.m_wireBody)
        return;
    KvSingleWireBody* copy = nullptr;
    if (other.m_wireBody->Clone(&copy) == 0)
        SetWireBody(copy);
}

// The body is counted and may outlive this item, so its owner pointer is cleared first.
KvCurve::~KvCurve() {
    if (m_wireBody)
        m_wireBody->ForgetOwner(this);
}

void KvCurve::SetWireBody(KvSingleWireBody* body) {
    // The old body must forget this item before Assign, which may release it. Setting the same
    // body again skips the exchange but still renews its owner.
    if (body != m_wireBody.Get()) {
        if (m_wireBody)
            m_wireBody->ForgetOwner(this);
        m_wireBody.Assign(body);
    }
    if (body)
        body->SetOwner(this);
}

std::uint32_t KvCurve::GetClassId() const {
    return kClassId;
}

bool KvCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvCurve::GetPRCType() const {
    return kPRCType;
}

bool KvCurve::IsEmpty() const {
    return !m_wireBody;
}

KvRepresentationItem* KvCurve::Clone() const {
    return new KvCurve(*this);
}

KvRepresentationItem* KvCurve::CloneSecond() const {
    return Clone();
}

std::int32_t KvCurve::SetTessellation(KvBaseTessData* tessellation) {
    return AssignTessellation(m_tessellation, tessellation, Kv3DWireTessData::kClassId);
}

std::int32_t KvCurve::ClearTessellation() {
    m_tessellation.Release();
    return 0;
}

KvBaseTessData* KvCurve::GetTessellation() const {
    return m_tessellation.Get();
}

KvgCurve* KvCurve::GetCurve() const {
    const KvWireEdge* edge = m_wireBody ? m_wireBody->GetWireEdge() : nullptr;
    return edge ? edge->GetCurve() : nullptr;
}

std::int32_t KvCurve::SetCurve(KvgCurve* curve) {
    if (!curve) {
        SetWireBody(nullptr);
        return 0;
    }
    // Returning early keeps the current edge together with its trim interval.
    if (curve == GetCurve())
        return 0;
    // The empty interval stands for the curve's own range. The handle frees the edge if no body
    // can be made; an existing body is kept, and with it the context and scale.
    KvHandleT<KvWireEdge> edge(new KvWireEdge(curve, KvgInterval()));
    if (!m_wireBody) {
        KvSingleWireBody* made = nullptr;
        const std::int32_t status = KvSingleWireBody::Make(nullptr, 0, &made);
        if (status != 0)
            return status;
        SetWireBody(made);
    }
    return m_wireBody->SetWireEdge(edge.Get());
}

double KvCurve::GetScale() const {
    return m_wireBody ? m_wireBody->GetContextScale() : 1.0;
}

// The pointer is read without a null check once there is a body, so callers must pass a valid one.
std::int32_t KvCurve::SetScale(const double* scale) {
    if (!m_wireBody)
        return 200;
    return m_wireBody->SetContextScale(*scale);
}

namespace {

// Samples of a bare curve from the installed wire sampler, their points appended.
std::int32_t SampleCurve(const KvgCurve& curve, const KvgInterval* interval, KvGraphicParameters& parameters,
                         KvgArrayOfVector3d& out) {
    KvgArrayOfTessSample samples;
    const std::int32_t status = GetFaceTessellator().SampleWireCurve(&curve, interval, parameters, samples);
    if (status != 0)
        return status;
    for (const KvTessSample& sample : samples)
        out.Append(sample.point);
    return 0;
}

// The points of one piece: a polyline's vertices, else the wire sampler's samples; in the frame of the transform
// when one is given (a sampled piece through a transformed copy of it when one can be made).
std::int32_t CollectPiecePoints(const KvgCurve& piece, const KvgInterval* interval, const KvgTransform* transform,
                                KvGraphicParameters& parameters, KvgArrayOfVector3d& out) {
    out.Reset();
    if (piece.IsKindOf(KvgPolyLine::kClassId)) {
        const KvStatus status = static_cast<const KvgPolyLine&>(piece).CollectPoints(interval, &out);
        if (status != 0)
            return std::int32_t(status);
    } else {
        if (transform) {
            KvgGeometryHandle base;
            base.object.Assign(const_cast<KvgCurve*>(&piece));
            KvgTransfoCurve* made = nullptr;
            if (KvgTransfoCurve::Create(base, nullptr, &made) == 0 && made) {
                KvHandleT<KvgTransfoCurve> copy(made);
                // These samples already lie in the transformed frame, so this path must return
                // before the point-by-point transform below. If the copy can't be made or refuses
                // the transform, the original piece is sampled instead and its points are moved
                // afterwards.
                if (copy->SetTransform(*transform) == 0)
                    return SampleCurve(*copy, interval, parameters, out);
            }
        }
        const std::int32_t status = SampleCurve(piece, interval, parameters, out);
        if (status != 0)
            return status;
    }
    // Reached by polylines and by pieces sampled without a transformed copy.
    if (transform)
        for (KvgVector3d& point : out) {
            KvgVector3d model;
            transform->TransformPoint(point, model);
            point = model;
        }
    return 0;
}

} // namespace

std::int32_t KvCurve::GetBoundingBox(KvBoundingBox& box, std::uint8_t) {
    const KvWireEdge* edge = m_wireBody ? m_wireBody->GetWireEdge() : nullptr;
    const KvgCurve* curve = edge ? edge->GetCurve() : nullptr;
    if (!curve)
        return 200;
    KvgInterval interval;
    edge->GetInterval(interval);
    const KvStatus status = curve->GetBoundingBox(&interval, box);
    if (status != 0)
        return std::int32_t(status);
    const double scale = GetScale();
    // The curve's box is unscaled: with scale 2, corners at 1 and 3 become 2 and 6. An invalid box
    // is left as it is.
    if (scale != 1.0 && box.IsValid()) {
        box.min = scale * box.min;
        box.max = scale * box.max;
    }
    return 0;
}

std::int32_t KvCurve::TessellateInto(KvGraphicParameters& parameters) {
    const CurveInfo info = GetCurveInfo();
    if (!info.curve || !info.context)
        return -1;
    // Clearing the result first means that no early return can leave an older one behind.
    parameters.SetResult(nullptr);
    KvArrayOfTessData* array = parameters.GetTessData();
    KV_STRONG_ASSERT(array);
    array->GetTessData().Resize(0);
    array->GetBoundingSphere().Reset();
    const double scale = GetCurveInfoScale(info);
    // Zero asks for a tolerance derived from the size. The box is already scaled but sampling is
    // not, so the scale is divided out again: diagonal 200, sizeRatio 1000 and scale 2 give 0.2,
    // then 0.1. The test against 0.0 avoids a division by zero.
    if (parameters.chordTolerance == 0.0) {
        KvBoundingBox box;
        const std::int32_t status = GetBoundingBox(box, 0);
        if (status != 0)
            return status;
        parameters.chordTolerance = (box.max - box.min).Length() / parameters.sizeRatio;
        if (scale != 1.0 && scale != 0.0)
            parameters.chordTolerance /= scale;
        parameters.box = box;
    }
    // Must come before the thickness and granularity are read from the context below.
    if (!info.context->AreValuesSet())
        info.context->SetTolerancesFromModel();
    SetTessellationThickness(info.context->GetSmallestFaceThickness());
    SetTessellationGranularity(info.context->GetGranularity());

    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
    KvgArrayOfUInt starts;
    const KvgInterval* interval = info.interval.IsEmpty() ? nullptr : &info.interval;
    KvgArrayOfVector3d points;
    if (info.curve->IsKindOf(KvgCompositeCurve::kClassId)) {
        const auto& composite = static_cast<const KvgCompositeCurve&>(*info.curve);
        const std::uint32_t n = composite.segments.GetCount();
        // An empty composite counts as success without a result, which ComputeTessellation checks
        // for.
        if (n == 0)
            return 0;
        starts.Resize(n);
        starts[0] = 0;
        const KvgTransform* transform = composite.HasTransform() ? &composite.GetTransform() : nullptr;
        for (std::uint32_t i = 0; i < n; ++i) {
            const KvgCurve* piece = static_cast<const KvgCurve*>(composite.segments[int(i)].object.Get());
            points.Reset();
            KvgInterval range;
            if (piece && piece->GetRange(range) == 0)
                (void)CollectPiecePoints(*piece, &range, transform, parameters, points);
            // Each start is the index of a piece's first point: pieces of 5, 3 and 4 points give
            // 0, 5, 8. A piece without points gives the next one the same start.
            if (i + 1 < n)
                starts[int(i + 1)] = starts[int(i)] + points.GetCount();
            const bool sameSense = i < composite.senses.GetCount() && composite.senses[int(i)] != 0;
            // A piece of opposite sense is added back to front, so three points go in as 2, 1, 0.
            // A piece without a sense entry is treated the same way.
            for (std::uint32_t k = 0; k < points.GetCount(); ++k)
                pool->AddPoint(points[int(sameSense ? k : points.GetCount() - 1 - k)]);
        }
    } else {
        if (CollectPiecePoints(*info.curve, interval, nullptr, parameters, points) == 0) {
            pool->GetCoordinates().SetCapacity(3 * points.GetCount());
            for (const KvgVector3d& point : points)
                pool->AddPoint(point);
        }
    }
    // Three coordinates make one point, so this means that nothing was sampled.
    if (pool->GetCoordinates().GetCount() < 3)
        return -1;
    pool->GetCoordinates().SetCapacity(pool->GetCoordinates().GetCount());
    // Scaling comes last because the tolerance above was expressed in unscaled units.
    pool->Scale(scale);
    parameters.SetResult(new KvWireframeTessData(pool.Get(), starts));
    return 0;
}

std::int32_t KvCurve::ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) {
    KvGraphicParameters working;
    bool ran = false;
    const std::int32_t status = TessellateIntoWorkingCopy(flags, request, working, ran);
    // A status of 0 with ran false means that no tessellation took place, so there is nothing to
    // deliver.
    if (status != 0 || !ran)
        return status;
    if (!working.GetResult())
        return 0;
    const KvTessellationSettings& settings = request->GetSettings();
    if (settings.sendToCallback == 1)
        (void)GetCurrentTessellationRun().DeliverTessellation(this, &working);
    // Done after delivery, so the callback still finds the curve. Only the edge goes: the body
    // stays, so IsEmpty remains false and GetScale keeps working while GetCurve answers null.
    if (settings.releaseLevel >= kKvReleaseExactData && m_wireBody)
        m_wireBody->SetWireEdge(nullptr);
    return 0;
}

// The pointers are not counted, so they are valid only while the body keeps its edge and context.
KvCurve::CurveInfo KvCurve::GetCurveInfo() const {
    CurveInfo info;
    if (!m_wireBody)
        return info;
    if (const KvWireEdge* edge = m_wireBody->GetWireEdge()) {
        info.curve = edge->GetCurve();
        info.interval = edge->GetTrimInterval();
    }
    info.context = m_wireBody->GetTopoContext();
    return info;
}

double KvCurve::GetCurveInfoScale(const CurveInfo& info) {
    return info.context ? info.context->GetScale() : 1.0;
}
