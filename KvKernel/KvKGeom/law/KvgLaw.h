// The abstract base of symbolic laws: expression trees of double, boolean, vector and transform values.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgClassId.h"
#include "KvKernel/base/KvgCountedObjectWithType.h"

#include <cstdint>

class KvgArrayOfPointer;
class KvgLaw;
class KvgLawList;
class KvgLawStringHelper;

// The kind of value a law computes; kKvgLawNoOperand fills operand-kind tables of laws without operands.
enum KvgLawValueKind : std::int32_t {
    kKvgLawDoubleValue = 0,
    kKvgLawBoolValue = 1,
    kKvgLawVectorValue = 2,
    kKvgLawTransformValue = 3,
    kKvgLawNoOperand = 4,
};

using KvgLawHandle = KvHandleT<KvgLaw>;

// What law operations answer when a variable is unbound, an operation is not offered or an operand has the wrong
// kind.
inline constexpr KvStatus kKvgLawRefused = 0xFFFFFFFFu;

// Gives a law class its class id and its is-a test over its base's.
#define KVG_LAW_CLASS_ID(Base, id) KVG_CLASS_ID(Base, id)

// A law holds nothing but its reference count: operands are other laws held through counted handles, shared and
// never copied. Apart from operands given while a node is built and a variable's name and value, a law never
// changes, so derivatives, clones and simplified forms reuse the subtrees of the law they come from.
//
// Results of Derive and Simplify go to a handle that releases what it held when the result is stored; on a
// failure it keeps it. An empty Simplify result means that the law is to be used unchanged. Derivatives are built
// unsimplified. A failing operand's status ends an operation at once and is passed up unchanged.
class KvgLaw : public KvgCountedObjectWithType {
public:
    static constexpr std::uint32_t kClassId = 19000;

    ~KvgLaw() override;
    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override; // 19000
    std::uint32_t GetPRCType() const override;           // 0, laws are no PRC entities
    virtual KvgLawValueKind GetValueKind() const = 0;
    virtual std::uint32_t GetOperandCount() const = 0;
    // A constant table of one value kind per operand, in operand order (one kKvgLawNoOperand without operands).
    virtual const KvgLawValueKind* GetOperandKinds() const = 0;
    // Replaces the operands by the first laws of the list; -1 here.
    virtual KvStatus SetOperands(const KvgLawList& operands);
    // Appends the operands in order, one new reference each; -1 here, the list unchanged.
    virtual KvStatus GetOperands(KvgLawList& operands) const;
    // A new law of the same class and content with count 0, sharing this law's operands.
    virtual KvgLaw* Clone() const = 0;
    // Debug print to standard output, on one line without a column, as a tree with the current column; answers
    // the character count of the last text printed.
    virtual int Print(std::uint32_t* column) const = 0;
    // The derivative with respect to the variable, a new tree sharing this law's subtrees.
    virtual KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const = 0;
    // A simpler equivalent law, or an empty result when this law is simplest; here: empty, 0.
    virtual KvStatus Simplify(KvgLawHandle& result) const;
    // Evaluates into an untyped buffer (a double, or three for a vector), written only on success; -1 here.
    virtual KvStatus EvaluateInto(const KvgLawList& bindings, void* result) const;
    virtual std::uint32_t ReservedQuery() const; // answers 0
    // Appends the law's text to the helper's text; -1 here. On a failure what was written stays.
    virtual KvStatus WriteText(KvgLawStringHelper& helper) const;
    // Appends the curves the law refers to, each once; nothing here.
    virtual void CollectCurves(KvgArrayOfPointer& curves) const;
    // Appends every variable of the tree not yet in the list, in depth-first, left-to-right order.
    virtual KvStatus CollectVariables(KvgLawList& variables) const;

protected:
    KvgLaw() = default;
    KvgLaw(const KvgLaw& other) = default;
};

// The law held by a list entry when it is one, else null.
KvgLaw* AsLaw(KvgCountedObject* object);
