/*
 * Supplies the answers a law class inherits for operations it does not override: refusal for
 * operands, evaluation and text, an empty result for simplification, nothing for curves.
 * CollectVariables is the one default that walks the tree; it goes through the virtual
 * GetOperands, so a class that keeps the refusing default is treated as a leaf.
 */
#include "KvKernel/KvKGeom/law/KvgLaw.h"

#include "KvKernel/KvKGeom/law/KvgLawList.h"

KvgLaw::~KvgLaw() = default;

std::uint32_t KvgLaw::GetClassId() const {
    return kClassId;
}

bool KvgLaw::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId;
}

std::uint32_t KvgLaw::GetPRCType() const {
    return 0;
}

KvStatus KvgLaw::SetOperands(const KvgLawList&) {
    return kKvgLawRefused;
}

KvStatus KvgLaw::GetOperands(KvgLawList&) const {
    return kKvgLawRefused;
}

KvStatus KvgLaw::Simplify(KvgLawHandle& result) const {
    result.Release();
    return kKvOk;
}

KvStatus KvgLaw::EvaluateInto(const KvgLawList&, void*) const {
    return kKvgLawRefused;
}

std::uint32_t KvgLaw::ReservedQuery() const {
    return 0;
}

KvStatus KvgLaw::WriteText(KvgLawStringHelper&) const {
    return kKvgLawRefused;
}

void KvgLaw::CollectCurves(KvgArrayOfPointer&) const {}

KvStatus KvgLaw::CollectVariables(KvgLawList& variables) const {
    // Exactly the variable class: a variable is a leaf and appends itself once.
    constexpr std::uint32_t kVariableClassId = 19015;
    if (GetClassId() == kVariableClassId) {
        if (!variables.Contains(this))
            variables.Append(KvHandle(const_cast<KvgLaw*>(this)));
        return kKvOk;
    }
    // The operands go to a local list, separate from the variables found so far, and that list
    // keeps them referenced while the recursion runs.
    KvgLawList operands;
    (void)GetOperands(operands); // a law without operands contributes nothing
    KvgLawListIterator it(operands);
    KvHandle operand;
    while (it.Next(operand)) {
        KvgLaw* law = AsLaw(operand.Get());
        // The recursion needs a law in each entry; AsLaw gives null for a counted object of
        // another class.
        KV_STRONG_ASSERT(law);
        KvStatus status = law->CollectVariables(variables);
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}

KvgLaw* AsLaw(KvgCountedObject* object) {
    return dynamic_cast<KvgLaw*>(object);
}
