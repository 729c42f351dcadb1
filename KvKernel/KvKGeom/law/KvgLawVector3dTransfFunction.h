// A vector law transformed by a transform law: TRANS(T, v) as a point, ROTATE(T, v) by the axes only.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

class KvgLawVector3dTransfFunction : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19048)

public:
    KvgLawVector3dTransfFunction(const KvgLawHandle& transform, const KvgLawHandle& vector, bool rotateOnly)
        : m_transform(transform), m_vector(vector), m_rotateOnly(rotateOnly) {}

    bool IsRotateOnly() const { return m_rotateOnly; }

    std::uint32_t GetOperandCount() const override;          // slot 5: 2
    const KvgLawValueKind* GetOperandKinds() const override; // slot 6: transform, vector
    // The first two laws of the list, unchecked; -1 with fewer.
    KvStatus SetOperands(const KvgLawList& operands) override; // slot 7
    KvStatus GetOperands(KvgLawList& operands) const override; // slot 8
    KvgLaw* Clone() const override;                            // slot 9
    int Print(std::uint32_t* column) const override;           // slot 10
    // The transform is taken as constant: its translation drops out, its axes and scale stay.
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override; // slot 11
    KvStatus Simplify(KvgLawHandle& result) const override;                             // slot 12
    KvStatus WriteText(KvgLawStringHelper& helper) const override;                      // slot 15
    void CollectCurves(KvgArrayOfPointer& curves) const override;                       // slot 16
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;  // slot 18

private:
    KvgLawHandle m_transform;
    KvgLawHandle m_vector;
    bool m_rotateOnly;
};
