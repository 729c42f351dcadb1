// A texture mapping computed by an operator, with an optional cartesian transformation of its own.
#pragma once

#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvMappingType.h"

#include <cstdint>

class KvMappingOperator : public KvMappingType {
public:
    static constexpr std::uint32_t kOperatorKind = 3;

    KvMappingOperator() noexcept : KvMappingType(kOperatorKind) {}
    // The transformation is deep-copied.
    KvMappingOperator(const KvMappingOperator& other) = default;
    ~KvMappingOperator() override;

    // Integer operator (5 and above, negatives included, become 0); a bit has-transformation, then a type: 202 is
    // followed by a cartesian transformation, which becomes owned; another type is read past through the schema.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    KvMappingType* Clone() const override;
    // Equal kinds and operators, and the same transformation object, or both present and equal within 1e-12.
    bool IsSame(const KvMappingType& other) const override;

    std::uint32_t GetOperator() const { return m_operator; }
    void SetOperator(std::uint32_t value) { m_operator = value; }
    const KvCartesianTransformation3d* GetTransformation() const { return m_transformation.Get(); }
    void SetTransformation(KvCartesianTransformation3d* transformation) { m_transformation = transformation; }

private:
    std::uint32_t m_operator = 0;
    KvOwnedPtr<KvCartesianTransformation3d> m_transformation;
};
