/*
 * Copies and compares operator mappings, taking the optional transformation into account.
 */
#include "KvKernel/step30/KvMappingOperator.h"

KvMappingOperator::~KvMappingOperator() = default;

KvMappingType* KvMappingOperator::Clone() const {
    return new KvMappingOperator(*this);
}

bool KvMappingOperator::IsSame(const KvMappingType& other) const {
    if (GetKind() != other.GetKind())
        return false;
    // The kind alone does not prove the class, because CreateMappingType can make a plain
    // KvMappingType of kind 3.
    const auto* op = dynamic_cast<const KvMappingOperator*>(&other);
    if (!op || op->m_operator != m_operator)
        return false;
    const KvCartesianTransformation3d* a = m_transformation.Get();
    const KvCartesianTransformation3d* b = op->m_transformation.Get();
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->IsEqual(*b, 1e-12);
}
