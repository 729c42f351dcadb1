// Test helpers for laws: short builders, evaluation under bindings, a shape string with operand identity, and
// captured debug prints.
#pragma once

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
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dAdd.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dCoords.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dCross.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dDot.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dDoubleMult.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dOpp.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dSubst.h"
#include "tests/support/TextTestSupport.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace lawtest {

using H = KvgLawHandle;

// Each call makes a new variable object, so two calls with one name give two objects at different
// addresses. Keep the returned handle when the same variable has to appear twice in a tree or
// carry a label of Shape, which goes by address.
inline H Var(const char* name, double value = 0.0) {
    KvgLawDoubleVariable* v = new KvgLawDoubleVariable();
    v->SetName(name);
    v->SetValue(value);
    return H(v);
}
inline H C(double value) {
    return H(new KvgLawDoubleConstant(value));
}
inline H Cos(const H& a) {
    return H(new KvgLawDoubleCos(a));
}
inline H Sin(const H& a) {
    return H(new KvgLawDoubleSin(a));
}
inline H Tan(const H& a) {
    return H(new KvgLawDoubleTan(a));
}
inline H Ln(const H& a) {
    return H(new KvgLawDoubleLn(a));
}
inline H Opp(const H& a) {
    return H(new KvgLawDoubleOpp(a));
}
inline H Add(const H& a, const H& b) {
    return H(new KvgLawDoubleAdd(a, b));
}
inline H Sub(const H& a, const H& b) {
    return H(new KvgLawDoubleSubst(a, b));
}
inline H Mul(const H& a, const H& b) {
    return H(new KvgLawDoubleMult(a, b));
}
inline H Div(const H& a, const H& b) {
    return H(new KvgLawDoubleDiv(a, b));
}
inline H Pow(const H& a, const H& b) {
    return H(new KvgLawDoublePow(a, b));
}
// Built from 1, and False from 0, which Shape::Of reads back through GetValue as TRUE and FALSE.
inline H True() {
    return H(new KvgLawBoolConstant(1));
}
inline H False() {
    return H(new KvgLawBoolConstant(0));
}
inline H Lt(const H& a, const H& b) {
    return H(new KvgLawBoolDoubleLT(a, b));
}
inline H Gt(const H& a, const H& b) {
    return H(new KvgLawBoolDoubleGT(a, b));
}
inline H Le(const H& a, const H& b) {
    return H(new KvgLawBoolDoubleLET(a, b));
}
inline H Ge(const H& a, const H& b) {
    return H(new KvgLawBoolDoubleGET(a, b));
}
inline H Eq(const H& a, const H& b) {
    return H(new KvgLawBoolDoubleEqual(a, b));
}
inline H Ne(const H& a, const H& b) {
    return H(new KvgLawBoolDoubleDiff(a, b));
}
inline H And(const H& a, const H& b) {
    return H(new KvgLawBoolAnd(a, b));
}
inline H Or(const H& a, const H& b) {
    return H(new KvgLawBoolOr(a, b));
}
// Takes plain numbers and so makes a constant, whereas Vec takes three laws and can therefore hold
// variables in its coordinates. The two also print differently: a constant is written by Shape::Of
// from its value, a Vec from its operands.
inline H VecC(double x, double y, double z) {
    return H(new KvgLawVector3dConstant(KvgVector3d{x, y, z}));
}
inline H Vec(const H& x, const H& y, const H& z) {
    return H(new KvgLawVector3dCoords(x, y, z));
}
inline H VAdd(const H& a, const H& b) {
    return H(new KvgLawVector3dAdd(a, b));
}
inline H VSub(const H& a, const H& b) {
    return H(new KvgLawVector3dSubst(a, b));
}
inline H Cross(const H& a, const H& b) {
    return H(new KvgLawVector3dCross(a, b));
}
inline H Dot(const H& a, const H& b) {
    return H(new KvgLawVector3dDot(a, b));
}
// The operands differ in kind: the vector law comes first and the double law second.
inline H VMul(const H& v, const H& s) {
    return H(new KvgLawVector3dDoubleMult(v, s));
}
inline H VOpp(const H& a) {
    return H(new KvgLawVector3dOpp(a));
}

// A bindings list of the given laws.
struct Bindings {
    // Filled in the order of the braces, which is the order a walk from GetHead follows.
    KvgLawList list;
    Bindings(std::initializer_list<H> laws) {
        for (const H& law : laws)
            list.Append(law);
    }
    // Deleting the copy also leaves the struct without a move, so a list is built in place and
    // handed on as bindings.list.
    Bindings(const Bindings&) = delete;
};

// Meant for a law with a double value, because the result is written through the address of one
// double.
inline KvStatus EvalDouble(const H& law, const KvgLawList& bindings, double& value) {
    return law->EvaluateInto(bindings, &value);
}

// A readable tree: class name and operands; laws named in the labels print their label (operand identity).
class Shape {
public:
    // Keys the label on the law's address, so an equal but separate law does not share it, and a
    // second label for the same law replaces the first. Returns the shape itself so that calls can
    // be chained.
    Shape& Label(const H& law, const std::string& label) {
        labels_[law.Get()] = label;
        return *this;
    }
    std::string Of(const H& law) const { return Of(law.Get()); }
    std::string Of(const KvgLaw* law) const;

private:
    // Plain pointers that keep no law alive. The labelled laws have to outlive the shape, or a new
    // law at a freed address would print the old label.
    std::map<const KvgLaw*, std::string> labels_;
};

// Uses the stream's default of six significant digits: 2.0 prints as 2, 0.5 as 0.5 and 1234567 as
// 1.23457e+06. Values that differ only beyond the sixth digit therefore look the same in a shape.
inline std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Walks the tree from the top, calling itself for each operand. With Add(Var("x"), C(2)) the
// result is "Add(?x,2)", and once the variable is labelled a, it is "Add(a,2)".
inline std::string Shape::Of(const KvgLaw* law) const {
    if (!law)
        return "null";
    // Labels are looked up before the class is examined, so a labelled subtree is cut short at its
    // label and its operands are not visited.
    auto it = labels_.find(law);
    if (it != labels_.end())
        return it->second;
    struct Name {
        std::uint32_t id;
        const char* name;
    };
    static const Name names[] = {
        {19002, "Bool"}, {19004, "And"},  {19005, "Or"},   {19007, "Eq"},   {19008, "Ne"},    {19009, "Lt"},
        {19010, "Gt"},   {19011, "Le"},   {19012, "Ge"},   {19017, "Cos"},  {19018, "Sin"},   {19019, "Tan"},
        {19020, "Ln"},   {19021, "Opp"},  {19023, "Add"},  {19024, "Sub"},  {19025, "Mul"},   {19026, "Div"},
        {19027, "Pow"},  {19031, "Vec"},  {19035, "VAdd"}, {19036, "VSub"}, {19037, "Cross"}, {19038, "Dot"},
        {19040, "VOpp"}, {19042, "VMul"},
    };
    std::uint32_t id = law->GetClassId();
    if (id == 19014)
        return Number(static_cast<const KvgLawDoubleConstant*>(law)->GetValue());
    // The question mark tells a variable from a label of the same text. Its current value is left
    // out, and a variable without a name prints as a bare "?".
    if (id == 19015) {
        const char* name = static_cast<const KvgLawDoubleVariable*>(law)->GetName();
        return std::string("?") + (name ? name : "");
    }
    if (id == 19030) {
        KvgVector3d v;
        static_cast<const KvgLawVector3dConstant*>(law)->GetValue(v);
        return "VecC(" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + ")";
    }
    if (id == 19002)
        return static_cast<const KvgLawBoolConstant*>(law)->GetValue() ? "TRUE" : "FALSE";
    // A class id that the table lacks still prints, as "#" and the number, so an unexpected class
    // shows up in the compared text instead of passing unnoticed.
    std::string text = "#" + std::to_string(id);
    for (const Name& n : names)
        if (n.id == id)
            text = n.name;
    KvgLawList operands;
    (void)law->GetOperands(operands); // a law without operands lists none
    text += "(";
    bool first = true;
    for (KvgLawListNode* node = operands.GetHead(); node; node = node->GetNext()) {
        // The comma goes before each operand but the first. A law without operands ends up with
        // empty parentheses.
        text += (first ? "" : ",") + Of(AsLaw(node->GetObject().Get()));
        first = false;
    }
    return text + ")";
}

// What a call printed to the wide standard output, and its answer.
inline std::pair<std::string, int> Printed(const std::function<int()>& print) {
    ScopedWideCapture capture;
    int answer = print();
    // Pushes out what the stream still buffers before the text is read. The capture must also
    // still be alive at that point, so the result is built inside its scope.
    std::fflush(capture.Stream());
    return {capture.Text(), answer};
}

// The law's text written into a fresh helper, with the status.
inline std::pair<std::string, KvStatus> Text(const H& law) {
    // A helper of its own for each call keeps text from an earlier law out of the result.
    KvgLawStringHelper helper;
    KvStatus status = law->WriteText(helper);
    const char16_t* text = helper.GetText().GetText();
    std::string narrow;
    // Cuts each 16-bit unit to one char, which is faithful for ASCII only. A null text gives an
    // empty string, and text written before a failure is returned along with the failing status.
    for (; text && *text; ++text)
        narrow += static_cast<char>(*text);
    return {narrow, status};
}

} // namespace lawtest
