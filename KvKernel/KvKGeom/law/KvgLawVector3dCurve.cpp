/*
 * Turns a curve into a vector law by asking it for its point or a derivative at the value of a law
 * variable. Deriving does no geometry: it makes the same law with the order raised by one, and the
 * curve does the work when that law is evaluated. In text the curve appears as a number obtained
 * from the helper, while CollectCurves gathers the curve objects themselves.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dCurve.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleVariable.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dConstant.h"
#include "KvKernel/base/KvgArrays.h"

#include <string>

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawDoubleValue};

// Indexed by class id minus kFirstCurveTypeId, so the order of the names matters: id 14303 gives
// entry 2, KvgEllipse. A name put in the middle would shift all the later ones.
const char* const kCurveTypeNames[] = {
    "KvgSubTrimCurve",
    "KvgPeriodicCurve",
    "KvgEllipse",
    "KvgCircle",
    "KvgLine",
    "KvgParabola",
    "KvgHyperbola",
    "KvgIntersectionCurve",
    "KvgOffsetCurve",
    "KvgBBoundary",
    "KvgAnalyticIsoCurve",
    "KvgSatVarBlendCurve",
    "KvgCompositeCurve",
    "KvgEquationCurve",
    "KvgInterpolatedSpline",
    "KvgPolyLine",
    "KvgHelix",
    "KvgTransfoCurve",
    "KvgSatIntCur",
    "KvgSatSurfIntCur",
    "KvgSatOffSurfIntCur",
    "KvgSatCrvOnSurf",
    "KvgSatExactIntCur",
    "KvgSatOffCrvOnSurf",
    "KvgPrcCurve",
    "KvgLawCurve",
    "KvgSatLawIntCur",
    "KvgSatOffIntCur",
    "KvgSatCompIntCur",
    "KvgSatHelixIntCur",
};
constexpr std::uint32_t kFirstCurveTypeId = 14301;
} // namespace

const char* GetLawCurveTypeName(std::uint32_t classId) {
    const std::uint32_t count = sizeof(kCurveTypeNames) / sizeof(kCurveTypeNames[0]);
    // The lower bound also protects the subtraction below, which is unsigned and would wrap for
    // smaller ids.
    if (classId < kFirstCurveTypeId || classId >= kFirstCurveTypeId + count)
        return "Unkwnown";
    return kCurveTypeNames[classId - kFirstCurveTypeId];
}

KvgLawVector3dCurve::KvgLawVector3dCurve(const KvgGeometryHandle& curve, const KvgLawHandle& parameter,
                                         std::uint32_t order)
    : m_curve(curve), m_parameter(parameter), m_order(order) {}

KvgLawVector3dCurve::~KvgLawVector3dCurve() {
    m_parameter.Release();
    m_curve.object.Release();
}

std::uint32_t KvgLawVector3dCurve::GetOperandCount() const {
    return 1;
}

const KvgLawValueKind* KvgLawVector3dCurve::GetOperandKinds() const {
    return kOperandKinds;
}

// The family is the variable class and not KvgLawDouble, because Evaluate casts the parameter to
// KvgLawDoubleVariable. The curve and the order are not operands and stay as constructed.
KvStatus KvgLawVector3dCurve::SetOperands(const KvgLawList& operands) {
    const std::uint32_t family[] = {KvgLawDoubleVariable::kClassId};
    return TakeLawOperands(operands, family, 1, &m_parameter);
}

KvStatus KvgLawVector3dCurve::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, &m_parameter, 1);
}

KvgLaw* KvgLawVector3dCurve::Clone() const {
    return new KvgLawVector3dCurve(m_curve, m_parameter, m_order);
}

// The format string is split after \xA9 because a hex escape takes in all hex digits that follow
// it, and the next letter, e, is one.
int KvgLawVector3dCurve::Print(std::uint32_t* column) const {
    KV_STRONG_ASSERT(m_curve.object && m_parameter);
    PrintLawText(column, "3dCurve(");
    m_parameter->Print(column);
    // The text is 8-bit UTF-8: "dérivée" with its two accented letters.
    return PrintLawText(column,
                        ",d\xC3\xA9riv\xC3\xA9"
                        "e d'ordre %d,type %d (%s))",
                        static_cast<int>(m_order), static_cast<int>(m_curve.object->GetClassId()),
                        GetLawCurveTypeName(m_curve.object->GetClassId()));
}

KvStatus KvgLawVector3dCurve::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    // Against its own parameter the law goes up one order, so order 0, the point, becomes order 1,
    // the first derivative. The curve does not depend on another variable, which gives zero.
    if (variable == m_parameter)
        result = new KvgLawVector3dCurve(m_curve, m_parameter, m_order + 1);
    else
        result = new KvgLawVector3dConstant(KvgVector3d{0.0, 0.0, 0.0});
    return kKvOk;
}

KvStatus KvgLawVector3dCurve::WriteText(KvgLawStringHelper& helper) const {
    (void)helper.AppendKeyword(kClassId, m_order != 0); // the class has its keyword
    helper.AppendText("(");
    if (!m_curve.object)
        return kKvNullPointer;
    // If AddCurve answers 1, an order of 2 is written as (1,2,t) for a parameter t, and order 0
    // leaves its number out: (1,t).
    helper.AppendText(std::to_string(helper.AddCurve(m_curve)).c_str());
    if (m_order != 0) {
        helper.AppendText(",");
        helper.AppendText(std::to_string(m_order).c_str());
    }
    helper.AppendText(",");
    if (!m_parameter)
        return kKvNullPointer;
    (void)m_parameter->WriteText(helper); // the variable's own status is not passed on
    helper.AppendText(")");
    return kKvOk;
}

void KvgLawVector3dCurve::CollectCurves(KvgArrayOfPointer& curves) const {
    void* curve = m_curve.object.Get();
    if (!curve)
        return;
    // Several laws may refer to one curve, as a law and its derivative do, so the pointer is
    // listed once. The list holds bare pointers and does not keep the curves alive.
    for (void* known : curves)
        if (known == curve)
            return;
    curves.Append(curve);
}

KvStatus KvgLawVector3dCurve::Evaluate(const KvgLawList& bindings, KvgVector3d& result) const {
    // The bindings are asked only whether the variable is among them; its value is then read from
    // the variable itself.
    if (!m_parameter || !bindings.Contains(m_parameter.Get()))
        return kKvgLawRefused;
    double t = static_cast<const KvgLawDoubleVariable*>(m_parameter.Get())->GetValue();
    // Keeps m_order within the four entries of out, whose last index is 3.
    if (m_order > 3)
        return kKvgLawRefused;
    KV_STRONG_ASSERT(m_curve.object);
    // The handle may hold other geometry, so the kind is checked before the static_cast to
    // KvgCurve.
    if (!m_curve.object->IsKindOf(KvgCurve::kClassId))
        return kKvgLawRefused;
    KvgVector3d out[4] = {};
    const int order = static_cast<int>(m_order);
    const double tolerance = 1e-12;
    KvStatus status = static_cast<const KvgCurve*>(m_curve.object.Get())
                          ->EvaluateDerivatives(t, order, tolerance, true, out, true, 0);
    if (status != kKvOk)
        return status;
    // The curve fills out by order, with the point in out[0], so a law of order 2 takes out[2].
    result = out[m_order];
    return kKvOk;
}
