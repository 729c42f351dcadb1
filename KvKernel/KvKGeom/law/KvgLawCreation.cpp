/*
 * Turns a function or operator name and its parsed arguments into a law node. Some names give an
 * empty node whose operands the caller still has to check and set, others give a finished node;
 * operandsSet tells which. A helper must be installed with SetCurrentLawHelper before any law is
 * created, because curve arguments are indices into that helper's table, and ClearCurrentLawHelper
 * must run before another helper can be installed.
 */
#include "KvKernel/KvKGeom/law/KvgLawCreation.h"

#include "KvKernel/KvKGeom/law/KvgLawBool.h"
#include "KvKernel/KvKGeom/law/KvgLawBoolAnd.h"
#include "KvKernel/KvKGeom/law/KvgLawBoolConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawBoolDoubleDiff.h"
#include "KvKernel/KvKGeom/law/KvgLawBoolDoubleEqual.h"
#include "KvKernel/KvKGeom/law/KvgLawBoolDoubleGET.h"
#include "KvKernel/KvKGeom/law/KvgLawBoolDoubleGT.h"
#include "KvKernel/KvKGeom/law/KvgLawBoolDoubleLET.h"
#include "KvKernel/KvKGeom/law/KvgLawBoolDoubleLT.h"
#include "KvKernel/KvKGeom/law/KvgLawBoolOr.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleAdd.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleCos.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleDiv.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleLn.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleMult.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleOpp.h"
#include "KvKernel/KvKGeom/law/KvgLawDoublePow.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleSin.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleSubst.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleTan.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleVariable.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"
#include "KvKernel/KvKGeom/law/KvgLawTransform.h"
#include "KvKernel/KvKGeom/law/KvgLawTransformVariable.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dAdd.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dCoords.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dCross.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dCurve.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dDot.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dDoubleMult.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dIfElse.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dSubst.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dTransfFunction.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Shared by the whole process, without a lock and without ownership: the helper must outlive its
// time as the current one.
KvgLawStringHelper* g_currentHelper = nullptr;

template <class T> KvgLaw* Make() {
    return new T();
}

// The names whose law the parser checks against its operand kinds and completes.
const struct {
    const char* name;
    KvgLaw* (*make)();
} kCheckedNames[] = {
    {"VEC", Make<KvgLawVector3dCoords>}, {"SIN", Make<KvgLawDoubleSin>},       {"COS", Make<KvgLawDoubleCos>},
    {"TAN", Make<KvgLawDoubleTan>},      {"LN", Make<KvgLawDoubleLn>},         {"POW", Make<KvgLawDoublePow>},
    {"ADD", Make<KvgLawVector3dAdd>},    {"SUBST", Make<KvgLawVector3dSubst>}, {"CROSS", Make<KvgLawVector3dCross>},
    {"DOT", Make<KvgLawVector3dDot>},    {"==", Make<KvgLawBoolDoubleEqual>},  {"!=", Make<KvgLawBoolDoubleDiff>},
    {"<", Make<KvgLawBoolDoubleLT>},     {">", Make<KvgLawBoolDoubleGT>},      {"<=", Make<KvgLawBoolDoubleLET>},
    {">=", Make<KvgLawBoolDoubleGET>},   {"&&", Make<KvgLawBoolAnd>},          {"||", Make<KvgLawBoolOr>},
};

// Accepts null, so an argument that is no law simply fails each kind test.
bool Is(const KvgLaw* law, std::uint32_t classId) {
    return law && law->IsKindOf(classId);
}

// A bare number's value truncated toward zero as a 32-bit integer; false for a value that has none.
bool TruncatedIndex(const KvgLaw* law, std::int32_t& index) {
    double value = 0.0;
    if (!GetDoubleConstantValue(law, value) || !std::isfinite(value))
        return false;
    // Truncation comes before the range test, so 2147483647.9 is still accepted as 2147483647. The
    // test must precede the cast, since converting a double outside the integer range is undefined
    // behaviour.
    const double truncated = std::trunc(value);
    if (truncated < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return false;
    index = static_cast<std::int32_t>(truncated);
    return true;
}

// The curve of the 1-based index in the current helper's table: 0, or 200 for an index outside it.
KvStatus CurveOfIndex(const KvgLaw* indexLaw, KvgGeometryHandle& curve) {
    std::int32_t index = 0;
    // The sign is tested before the unsigned cast, which would turn a negative index into a huge
    // one. With two curves, 2.9 selects entry 1 of the array, while 0.5 truncates to 0 and 3 lies
    // past the end; both of those fail.
    if (!TruncatedIndex(indexLaw, index) || index <= 0 || !g_currentHelper ||
        static_cast<std::uint32_t>(index) > g_currentHelper->GetCurves().GetCount())
        return kKvNullPointer;
    curve = g_currentHelper->GetCurves().GetData()[index - 1];
    return curve.object ? kKvOk : kKvNullPointer;
}

// Expects index and variable, or index, order and variable for a derivative. The parameter is thus
// the last argument in both forms, and it must be a variable itself, not an expression.
KvStatus CreateCurveLaw(const std::vector<KvgLaw*>& a, bool derivative, KvgLawHandle& result) {
    const std::size_t count = derivative ? 3 : 2;
    if (a.size() != count || !Is(a[0], KvgLawDoubleConstant::kClassId) ||
        !Is(a[count - 1], KvgLawDoubleVariable::kClassId) || (derivative && !Is(a[1], KvgLawDoubleConstant::kClassId)))
        return kKvgLawRefused;
    KvgGeometryHandle curve;
    KvStatus status = CurveOfIndex(a[0], curve);
    if (status != kKvOk)
        return status;
    // Stays 0 for the plain curve. A derivative order is truncated like an index, so 1.9 gives
    // order 1, and a negative order is refused.
    std::int32_t order = 0;
    if (derivative && (!TruncatedIndex(a[1], order) || order < 0))
        return kKvgLawRefused;
    result = new KvgLawVector3dCurve(curve, KvgLawHandle(a[count - 1]), static_cast<std::uint32_t>(order));
    return kKvOk;
}

KvStatus CreateTransformLaw(const std::vector<KvgLaw*>& a, KvgLawHandle& result) {
    if (a.size() != 16)
        return kKvgLawRefused;
    // Thirteen double laws come first and three boolean constants follow at positions 13 to 15.
    // The handles keep the laws referenced until the new node has been built.
    KvgLawHandle laws[13];
    for (int i = 0; i < 13; ++i) {
        if (!Is(a[i], KvgLawDouble::kClassId))
            return kKvgLawRefused;
        laws[i] = a[i];
    }
    std::uint8_t flags[3];
    for (int i = 0; i < 3; ++i) {
        // The flags are read now and stored as bytes, so only a constant will do; a comparison is
        // refused although it is a boolean law too.
        if (!Is(a[13 + i], KvgLawBoolConstant::kClassId))
            return kKvgLawRefused;
        flags[i] = static_cast<const KvgLawBoolConstant*>(a[13 + i])->GetValue();
    }
    result = new KvgLawTransformVariable(laws, flags);
    return kKvOk;
}

} // namespace

KvStatus SetCurrentLawHelper(KvgLawStringHelper* helper) {
    // A second helper is refused while one is installed, so a nested parse cannot replace the
    // curve table of the outer one.
    if (g_currentHelper || !helper)
        return kKvgLawRefused;
    g_currentHelper = helper;
    return kKvOk;
}

void ClearCurrentLawHelper() {
    // Only forgets the pointer; the helper itself is not deleted.
    g_currentHelper = nullptr;
}

KvgLawStringHelper* GetCurrentLawHelper() {
    return g_currentHelper;
}

KvStatus CreateLawForFunction(const char* name, const KvgLawList& arguments, KvgLawHandle& result, bool& operandsSet,
                              bool& eitherOrder) {
    // All outputs are reset first, so after a refusal the caller finds an empty result and no flag
    // left over from an earlier call.
    result.Release();
    operandsSet = false;
    eitherOrder = false;
    if (!g_currentHelper)
        return kKvNullPointer;
    std::vector<KvgLaw*> a;
    // An entry that is no law becomes null but keeps its place, so argument counts and positions
    // stay right.
    for (KvgLawListNode* node = arguments.GetHead(); node; node = node->GetNext())
        a.push_back(AsLaw(node->GetObject().Get()));
    // Constructing a std::string from a null pointer is undefined behaviour, hence the
    // replacement.
    const std::string n = name ? name : "";
    // The bounds test lets the checks below ask for any position, whatever the number of
    // arguments.
    auto kind = [&](std::size_t i, std::uint32_t classId) { return i < a.size() && Is(a[i], classId); };
    const bool twoDoubles = a.size() == 2 && kind(0, KvgLawDouble::kClassId) && kind(1, KvgLawDouble::kClassId);
    const bool twoVectors = a.size() == 2 && kind(0, KvgLawVector3d::kClassId) && kind(1, KvgLawVector3d::kClassId);
    const bool vectorAndDouble =
        a.size() == 2 && ((kind(0, KvgLawVector3d::kClassId) && kind(1, KvgLawDouble::kClassId)) ||
                          (kind(0, KvgLawDouble::kClassId) && kind(1, KvgLawVector3d::kClassId)));

    // These names fix the class by themselves, so the arguments are not looked at here: ADD gives
    // a vector sum even for two doubles, and the mismatch is left to the caller's check. An
    // operator such as + is absent from the table because its class depends on the arguments.
    for (const auto& checked : kCheckedNames)
        if (n == checked.name) {
            result = checked.make();
            return kKvOk;
        }
    if (n == "MULT") {
        result = new KvgLawVector3dDoubleMult();
        // Tells the caller that the vector and the double may come in either order.
        eitherOrder = true;
        return kKvOk;
    }
    if (n == "+") {
        if (twoVectors)
            result = new KvgLawVector3dAdd();
        else if (twoDoubles)
            result = new KvgLawDoubleAdd();
        else
            return kKvgLawRefused;
        return kKvOk;
    }
    if (n == "-") {
        // The argument count separates negation from subtraction. Negation exists here for doubles
        // only, so a single vector is refused.
        if (a.size() == 1 && kind(0, KvgLawDouble::kClassId))
            result = new KvgLawDoubleOpp();
        else if (twoDoubles)
            result = new KvgLawDoubleSubst();
        else if (twoVectors)
            result = new KvgLawVector3dSubst();
        else
            return kKvgLawRefused;
        return kKvOk;
    }
    if (n == "*") {
        if (twoDoubles) {
            result = new KvgLawDoubleMult();
        } else if (vectorAndDouble) {
            result = new KvgLawVector3dDoubleMult();
            eitherOrder = true;
        }
        // The status is kKvOk even when result is empty, so the caller must test the handle as
        // well as the status.
        return kKvOk; // any other pair: no law
    }
    if (n == "/") {
        if (!twoDoubles)
            return kKvgLawRefused;
        result = new KvgLawDoubleDiv();
        return kKvOk;
    }

    // The names that check their own arguments and come with their operands.
    KvStatus status = kKvgLawRefused;
    if (n == "CURVE" || n == "DCURVE") {
        status = CreateCurveLaw(a, n == "DCURVE", result);
    } else if (n == "TRANSFORM") {
        status = CreateTransformLaw(a, result);
    } else if (n == "TRANS" || n == "ROTATE") {
        if (a.size() == 2 && kind(0, KvgLawTransform::kClassId) && kind(1, KvgLawVector3d::kClassId)) {
            // TRANS and ROTATE build the same class and differ only in the last flag.
            result = new KvgLawVector3dTransfFunction(KvgLawHandle(a[0]), KvgLawHandle(a[1]), n == "ROTATE");
            status = kKvOk;
        }
    } else if (n == "IF" || n == "IFELSE") {
        const std::size_t count = n == "IF" ? 2 : 3;
        // The third argument is tested only for IFELSE; IF passes an empty handle as its else
        // branch.
        if (a.size() == count && kind(0, KvgLawBool::kClassId) && kind(1, KvgLawVector3d::kClassId) &&
            (count == 2 || kind(2, KvgLawVector3d::kClassId))) {
            result = new KvgLawVector3dIfElse(KvgLawHandle(a[0]), KvgLawHandle(a[1]),
                                              count == 3 ? KvgLawHandle(a[2]) : KvgLawHandle());
            status = kKvOk;
        }
    }
    // Reached only by names that bring their operands and by unknown names. An unknown name, or
    // arguments of the wrong number or kind, keeps a refusing status, and then operandsSet stays
    // false.
    operandsSet = status == kKvOk;
    return status;
}
