/*
 * Builds and copies the body that holds a single wire edge. Make binds a new body to a context;
 * Clone calls it with a null context, carries the source context's values over and copies the edge
 * through CloneWireEdge. Curve copies pass through a pointer map, so that edges sharing a curve
 * also share its copy when they are cloned with the same map. Handles hold the new objects while a
 * step can still fail, and DetachForCaller gives them up only on success.
 */
#include "KvKernel/step30/KvSingleWireBody.h"

#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvWireEdge.h"

#include <memory>

KvSingleWireBody::~KvSingleWireBody() = default;

std::uint32_t KvSingleWireBody::GetClassId() const {
    return kClassId;
}

bool KvSingleWireBody::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvBody::IsKindOf(classId);
}

std::uint32_t KvSingleWireBody::GetPRCType() const {
    return kPRCType;
}

std::uint32_t KvSingleWireBody::GetCompressedPRCType() const {
    return kCompressedPRCType;
}

KvHandleT<KvWireEdge>& KvSingleWireBody::GetConnexes() {
    return m_wireEdge;
}

const KvHandleT<KvWireEdge>& KvSingleWireBody::GetConnexes() const {
    return m_wireEdge;
}

std::int32_t KvSingleWireBody::Make(KvTopoContext* context, std::uint8_t behaviour, KvSingleWireBody** out) {
    *out = nullptr;
    KvHandleT<KvSingleWireBody> body(new KvSingleWireBody());
    const std::int32_t bound = body->BindToContext(context, behaviour);
    if (bound != 0)
        return bound;
    *out = DetachForCaller(body);
    return 0;
}

std::int32_t KvSingleWireBody::SetWireEdge(KvWireEdge* edge) {
    m_wireEdge.Assign(edge);
    return 0;
}

std::int32_t KvSingleWireBody::Clone(KvSingleWireBody** out) const {
    *out = nullptr;
    const KvTopoContext* source = GetTopoContext();
    KvSingleWireBody* made = nullptr;
    const std::int32_t status = Make(nullptr, source ? source->GetBehaviour() : 0, &made);
    if (status != 0)
        return status;
    // Make hands the body out at count 0; the handle takes it at once so that a failing edge copy
    // below releases it.
    KvHandleT<KvSingleWireBody> body(made);
    if (source) {
        const double values[4] = {source->GetGranularity(), source->GetTolerance(), source->GetSmallestFaceThickness(),
                                  source->GetScale()};
        body->GetTopoContext()->SetValues(values);
        body->GetTopoContext()->SetBehaviour(source->GetBehaviour());
    }
    if (m_wireEdge) {
        // The map lives for this one call, so two clones of the same body never share a curve
        // copy.
        KvMapPtrToPtr curves;
        KvWireEdge* edge = nullptr;
        const std::int32_t cloned = CloneWireEdge(*m_wireEdge, curves, &edge);
        if (cloned != 0)
            return cloned;
        body->SetWireEdge(edge);
    }
    *out = DetachForCaller(body);
    return 0;
}

std::int32_t CloneCurveThroughMap(const KvgCurve* curve, KvMapPtrToPtr& curves, KvHandleT<KvgCurve>& out) {
    out.Release();
    if (!curve)
        return 0;
    void* known = nullptr;
    // A second edge over the same curve ends here with the pointer recorded for the first one, and
    // no new clone is made.
    if (curves.Lookup(curve, known)) {
        out.Assign(static_cast<KvgCurve*>(known));
        return 0;
    }
    KvgCurve* copy = nullptr;
    const KvStatus status = curve->Clone(&copy);
    if (status != 0)
        return std::int32_t(status);
    if (!copy)
        return 200;
    out.Assign(copy);
    // The map stores a bare pointer, so an entry can be used only while some handle keeps the copy
    // alive.
    curves.FindOrAdd(curve) = copy;
    return 0;
}

std::int32_t CloneWireEdge(const KvWireEdge& edge, KvMapPtrToPtr& curves, KvWireEdge** out) {
    *out = nullptr;
    KvHandleT<KvgCurve> curve;
    const std::int32_t status = CloneCurveThroughMap(edge.GetCurve(), curves, curve);
    if (status != 0)
        return status;
    // An edge without a curve is no error: the curve handle is then null and the trim interval is
    // still carried over.
    KvHandleT<KvWireEdge> made(new KvWireEdge(curve.Get(), edge.GetTrimInterval()));
    if (const KvNameInfo* name = edge.GetNameInfo())
        made->SetNameInfo(std::make_unique<KvNameInfo>(*name));
    *out = DetachForCaller(made);
    return 0;
}
