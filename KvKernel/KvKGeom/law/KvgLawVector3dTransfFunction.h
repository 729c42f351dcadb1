// A vector law transformed by a transform law: TRANS(T, v) as a point, ROTATE(T, v) by the axes only.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

class KvgLawVector3dTransfFunction : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19048)

public:
    KvgLawVector3dTransfFunction(const KvgLawHandle& transform, const KvgLawHandle& vector, bool rotateOnly)
        : m_transform(transform), m_vector(vector), m_rotateOnly(rotateOnly) {}

    bool IsRotateOnly() const { return m_rotateOnly; }

    std::uint32_t GetOperandCount() const override;          // answers 2
    const KvgLawValueKind* GetOperandKinds() const override; // transform, vector
    // The first two laws of the list, unchecked; -1 with fewer.
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    // The transform is taken as constant: its translation drops out, its axes and scale stay.
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    void CollectCurves(KvgArrayOfPointer& curves) const override;
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;

private:
    KvgLawHandle m_transform;
    KvgLawHandle m_vector;
    bool m_rotateOnly;
};
