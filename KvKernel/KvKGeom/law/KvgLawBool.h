// The base of boolean laws: conditions, which have no derivative.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"

#include <cstdint>

class KvgLawBool : public KvgLaw {
    KVG_LAW_CLASS_ID(KvgLaw, 19001)

public:
    KvgLawValueKind GetValueKind() const override; // boolean
    // -1: a condition has no derivative.
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    // The truth value as a byte, 0 or 1, written on success.
    virtual KvStatus Evaluate(const KvgLawList& bindings, std::uint8_t& result) const = 0;

protected:
    KvgLawBool() = default;
    KvgLawBool(const KvgLawBool&) = default;
};

// The operand as a boolean law; KvStrongAssertFailed when it is missing or of another kind.
const KvgLawBool& BoolOperand(const KvgLawHandle& operand);
