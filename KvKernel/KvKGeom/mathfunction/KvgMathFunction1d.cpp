/*
 * Supplies the base answers for functions of one variable, which refuse to clone or evaluate, and
 * the helper that copies owned parts.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"

std::uint32_t KvgMathFunction1d::GetClassId() const {
    return kClassId;
}

bool KvgMathFunction1d::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId;
}

KvStatus KvgMathFunction1d::Clone(KvgMathFunction1d*&) const {
    return 0xFFFFFFFFu;
}

KvStatus KvgMathFunction1d::Evaluate(const double&, double&) const {
    return 0xFFFFFFFFu;
}

KvgOwnedMathFunction1d CloneMathPart(const KvgOwnedMathFunction1d& part) {
    if (!part)
        return nullptr;
    KvgMathFunction1d* copy = nullptr;
    KvStatus status = part->Clone(copy);
    // Raised again so that the holder's copy stops and its own Clone answers 301; other failures
    // yield an empty part.
    if (status == kKvException)
        throw KvgMallocException();
    return KvgOwnedMathFunction1d(status == kKvOk ? copy : nullptr);
}
