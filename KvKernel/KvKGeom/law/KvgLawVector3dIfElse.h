// The conditional vector law: IFELSE(condition, then, else), or IF(condition, then) without an else branch.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

// The operands are given by the constructor only. They are exposed to walks (condition, then, else when present)
// so that variables and curves inside the branches are collected.
class KvgLawVector3dIfElse : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19032)

public:
    // The else branch may be null.
    KvgLawVector3dIfElse(const KvgLawHandle& condition, const KvgLawHandle& thenLaw, const KvgLawHandle& elseLaw)
        : m_condition(condition), m_branches{thenLaw, elseLaw} {}
    ~KvgLawVector3dIfElse() override;

    const KvgLawHandle& GetCondition() const { return m_condition; }
    const KvgLawHandle& GetBranch(int index) const { return m_branches[index == 0 ? 0 : 1]; }

    std::uint32_t GetOperandCount() const override;          // answers 3
    const KvgLawValueKind* GetOperandKinds() const override; // boolean, vector, vector
    KvStatus GetOperands(KvgLawList& operands) const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    // The condition stays; both branches are differentiated.
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    // Never folded, a constant condition included.
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    void CollectCurves(KvgArrayOfPointer& curves) const override;
    // 200 when the condition is false and there is no else branch.
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;

private:
    KvgLawHandle m_condition;
    KvgLawHandle m_branches[2];
};
