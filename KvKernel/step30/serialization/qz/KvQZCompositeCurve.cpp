#include "KvKernel/step30/serialization/qz/KvQZCompositeCurve.h"

#include "KvKernel/KvKGeom/KvgCompositeCurve.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZCurveReading.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

namespace {

// A sub-record takes at least a presence bit and a three-bit kind.
constexpr std::uint32_t kLeastBitsPerSubRecord = 4;

} // namespace

KvQZCompositeCurve::~KvQZCompositeCurve() = default;

std::uint32_t KvQZCompositeCurve::GetClassId() const {
    return kClassId;
}

bool KvQZCompositeCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCurve::IsKindOf(classId);
}

bool KvQZCompositeCurve::Build(const KvgVector3d&, const KvgVector3d&, KvHandleT<KvgCurve>& out) {
    // An empty composite is no curve: the caller falls back to the straight line.
    if (m_subCurves.IsEmpty())
        return false;
    KvgArrayOfHandle clones;
    for (const KvHandle& sub : m_subCurves) {
        KvgCurve* clone = nullptr;
        const KvStatus status = static_cast<const KvgCurve*>(sub.Get())->Clone(&clone);
        KvHandle held(clone);
        if (status != kKvOk || !clone)
            return false;
        clones.Append(held);
    }
    KvgCompositeCurve* made = nullptr;
    const KvStatus status = KvgCompositeCurve::Create(clones, m_periodic != 0, nullptr, m_dimension, &made);
    KvHandleT<KvgCurve> composite(made);
    if (status != kKvOk || !made)
        return false;
    out = composite;
    return true;
}

bool KvQZCompositeCurve::Read(KvQZDeserialization& qz) {
    KvDeserialization& reader = *qz.GetDeserialization();
    std::uint32_t dimension = 0;
    if (!qz.ReadUnsignedInteger(dimension))
        return false;
    if (dimension != 2 && dimension != 3)
        return KV_READ_FAIL(reader);
    m_dimension = dimension;
    std::uint8_t periodic = 0;
    std::uint32_t count = 0;
    if (!qz.ReadBoolean(periodic) || !qz.ReadUnsignedInteger(count))
        return false;
    m_periodic = periodic;
    // The count decides nothing before its records are there: it must fit in the bits left, and the array grows
    // as the sub-records are read.
    if (!reader.CheckCount(count, kLeastBitsPerSubRecord))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvgCurve> curve;
        if (!ReadQZCurve(qz, curve))
            return false;
        m_subCurves.Append(KvHandle(curve.Get()));
    }
    return true;
}
