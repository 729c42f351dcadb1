/*
 * Supplies the leaf of a vector law tree: the stored vector comes back whatever the bindings are,
 * and its derivative is a new zero constant. In text it borrows the keyword of the coordinate law,
 * so a constant and a law of three components are written in the same form.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dConstant.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

namespace {
// C++ has no empty arrays, so one kKvgLawNoOperand entry gives GetOperandKinds something to point
// to while the count is 0.
const KvgLawValueKind kNoOperands[] = {kKvgLawNoOperand};
constexpr std::uint32_t kCoordinatesClassId = 19031; // whose keyword the constant writes
} // namespace

KvgVector3d& KvgLawVector3dConstant::GetValue(KvgVector3d& out) const {
    out = m_value;
    return out;
}

std::uint32_t KvgLawVector3dConstant::GetOperandCount() const {
    return 0;
}

const KvgLawValueKind* KvgLawVector3dConstant::GetOperandKinds() const {
    return kNoOperands;
}

KvgLaw* KvgLawVector3dConstant::Clone() const {
    return new KvgLawVector3dConstant(m_value);
}

// %g keeps six significant digits, so 0.123456789 prints as 0.123457; this output is for reading,
// and WriteText formats its numbers through the helper instead.
int KvgLawVector3dConstant::Print(std::uint32_t* column) const {
    std::uint32_t start = PrintVectorOpening(column);
    PrintLawText(column, "%g", m_value.x);
    PrintVectorSeparator(column, start);
    PrintLawText(column, "%g", m_value.y);
    PrintVectorSeparator(column, start);
    PrintLawText(column, "%g", m_value.z);
    return PrintLawText(column, ")");
}

KvStatus KvgLawVector3dConstant::Derive(const KvgLawHandle&, KvgLawHandle& result) const {
    result = new KvgLawVector3dConstant(KvgVector3d{0.0, 0.0, 0.0});
    return kKvOk;
}

KvStatus KvgLawVector3dConstant::WriteText(KvgLawStringHelper& helper) const {
    (void)helper.AppendKeyword(kCoordinatesClassId, false); // the class has its keyword
    helper.AppendText("(");
    helper.AppendNumber(m_value.x);
    helper.AppendText(",");
    helper.AppendNumber(m_value.y);
    helper.AppendText(",");
    helper.AppendNumber(m_value.z);
    helper.AppendText(")");
    return kKvOk;
}

KvStatus KvgLawVector3dConstant::Evaluate(const KvgLawList&, KvgVector3d& result) const {
    result = m_value;
    return kKvOk;
}
