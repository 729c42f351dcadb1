// The base of the PRC math functions from 3D space to 3D space, held by transformed curves and surfaces.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgClassId.h"
#include "KvKernel/base/KvgCountedObjectWithType.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvgDeserialization;

// Derivative arrays: the curve form holds entries 0 to the order (entry j the j-th derivative, entry 0 the
// point); the grid form of order n holds (n + 1) x (n + 1) entries, i derivatives in u and j in v at i + (n + 1) j.
// The input array is the base geometry's, the output the image's; they are separate arrays.
class KvgMathFunction3d : public KvgCountedObjectWithType {
public:
    static constexpr std::uint32_t kClassId = 14550;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override; // 14550
    // A new function of the same class and content into out, count 0: 0; 200 when none results. -1 here.
    virtual KvStatus Clone(KvgMathFunction3d*& out) const;
    // The image of p; -1 here.
    virtual KvStatus Evaluate(const KvgVector3d& p, KvgVector3d& out) const;
    // The grid of partial derivatives of a surface image; -1 here.
    virtual KvStatus EvaluatePartials(int n, const KvgVector3d* in, KvgVector3d* out) const;
    // The derivatives of a curve image up to the order; -1 here.
    virtual KvStatus EvaluateDerivatives(int order, const KvgVector3d* in, KvgVector3d* out) const;
    // The fields of the PRC record after its type code; false here.
    [[nodiscard]] virtual bool Read(KvgDeserialization& reader);
    virtual bool ReservedQuery1() const; // answers false
    virtual bool ReservedQuery2() const; // answers false

protected:
    KvgMathFunction3d() = default;
    KvgMathFunction3d(const KvgMathFunction3d&) = default;
};
