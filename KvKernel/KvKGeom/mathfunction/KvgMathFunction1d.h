// The base of the PRC math functions of one real variable, held by equation curves and helices.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgClassId.h"
#include "KvKernel/base/KvgCountedObjectWithType.h"
#include "KvKernel/base/KvgExceptions.h"

#include <cstdint>
#include <memory>

class KvgDeserialization;

class KvgMathFunction1d : public KvgCountedObjectWithType {
public:
    static constexpr std::uint32_t kClassId = 14500;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override; // 14500
    // A new function of the same class and content into out, count 0: 0; 200 when none results; 301 when copying
    // raised an exception. -1 here.
    virtual KvStatus Clone(KvgMathFunction1d*& out) const;
    // y, written only on success; -1 here.
    virtual KvStatus Evaluate(const double& x, double& y) const;
    // The fields of the PRC record after its type code; false here (no fields of its own to read).
    [[nodiscard]] virtual bool Read(KvgDeserialization& reader);

protected:
    KvgMathFunction1d() = default;
    KvgMathFunction1d(const KvgMathFunction1d&) = default;
};

// A part a fraction or a combination owns outright: destroyed with its holder, cloned when it is copied.
using KvgOwnedMathFunction1d = std::unique_ptr<KvgMathFunction1d>;

// The clone of a part, or none for none; exceptions pass through.
KvgOwnedMathFunction1d CloneMathPart(const KvgOwnedMathFunction1d& part);

// Runs a copy for Clone: 0 with the copy in out, 200 for none, 301 when the copy raised an exception.
template <class T> KvStatus CloneMathFunction(const T& source, KvgMathFunction1d*& out) {
    try {
        out = new T(source);
    } catch (...) {
        return kKvException;
    }
    return out ? kKvOk : kKvNullPointer;
}
