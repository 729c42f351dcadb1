/*
 * Implements a leaf law whose identity is its address: derivation and evaluation compare the
 * object, not the name. A caller stores a value in the variable and puts the variable in the
 * bindings list before evaluating. The name is an owned heap copy that serves printing and
 * writing.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleVariable.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"
#include "KvKernel/base/KvgMemory.h"

#include <cstring>

namespace {

const KvgLawValueKind kNoOperands[] = {kKvgLawNoOperand};

char* CopyName(const char* name) {
    if (!name)
        return nullptr;
    std::size_t length = std::strlen(name);
    // The extra zeroed byte ends the text, since memcpy brings the characters alone: abc allocates
    // 4 bytes and copies 3.
    char* copy = static_cast<char*>(AllocateZeroed(length + 1));
    std::memcpy(copy, name, length);
    return copy;
}

} // namespace

KvgLawDoubleVariable::KvgLawDoubleVariable(const KvgLawDoubleVariable& other)
    : KvgLawDouble(other), m_value(other.m_value), m_name(CopyName(other.m_name)) {}

KvgLawDoubleVariable::~KvgLawDoubleVariable() {
    FreeMemoryNoThrow(m_name);
}

void KvgLawDoubleVariable::SetName(const char* name) {
    // Copying before freeing keeps SetName(GetName()) valid, where the argument is the old buffer
    // itself.
    char* copy = CopyName(name);
    FreeMemoryNoThrow(m_name);
    m_name = copy;
}

std::uint32_t KvgLawDoubleVariable::GetOperandCount() const {
    return 0;
}

const KvgLawValueKind* KvgLawDoubleVariable::GetOperandKinds() const {
    return kNoOperands;
}

KvgLaw* KvgLawDoubleVariable::Clone() const {
    return new KvgLawDoubleVariable(*this);
}

int KvgLawDoubleVariable::Print(std::uint32_t* column) const {
    if (!m_name)
        return PrintLawText(column, "<%p>", static_cast<const void*>(this));
    return PrintLawText(column, "%s", m_name);
}

KvStatus KvgLawDoubleVariable::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    result = new KvgLawDoubleConstant(variable.Get() == this ? 1.0 : 0.0);
    return kKvOk;
}

KvStatus KvgLawDoubleVariable::Simplify(KvgLawHandle& result) const {
    // Answers this object and not a clone, because a clone would have another address and the
    // bindings list would not contain it.
    result = const_cast<KvgLawDoubleVariable*>(this);
    return kKvOk;
}

KvStatus KvgLawDoubleVariable::WriteText(KvgLawStringHelper& helper) const {
    if (!m_name)
        return kKvNullPointer;
    helper.AppendText(m_name);
    return kKvOk;
}

KvStatus KvgLawDoubleVariable::Evaluate(const KvgLawList& bindings, double& result) const {
    if (!bindings.Contains(this))
        return kKvgLawRefused;
    result = m_value;
    return kKvOk;
}
