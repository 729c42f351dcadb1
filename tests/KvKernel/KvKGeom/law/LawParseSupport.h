// Test helpers for law texts: a parse with its printed diagnostics, values under named bindings, curve tables.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/law/KvgLawBool.h"
#include "KvKernel/KvKGeom/law/KvgLawCreation.h"
#include "KvKernel/KvKGeom/law/KvgLawDouble.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleVariable.h"
#include "KvKernel/KvKGeom/law/KvgLawParser.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dIfElse.h"
#include "tests/KvKernel/KvKGeom/law/LawTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lawtest {

struct Parsed {
    KvStatus status = 0;
    std::string printed;
    H law;
    KvgLawList variables;
    std::string names; // the variables' names, joined by ","
};

// Parses with a fresh parser under the helper (none: no current helper), capturing what it prints.
inline void ParseText(const std::string& text, KvgLawStringHelper* helper, Parsed& out) {
    if (helper) {
        EXPECT_EQ(SetCurrentLawHelper(helper), kKvOk);
    }
    KvgLawParser parser(CreateLawForFunction);
    EXPECT_EQ(parser.DefineKeywords(), kKvOk);
    auto printed = Printed([&] { return static_cast<int>(parser.Parse(text.c_str(), out.law, out.variables)); });
    ClearCurrentLawHelper();
    out.status = static_cast<KvStatus>(printed.second);
    out.printed = printed.first;
    out.names.clear();
    for (KvgLawListNode* node = out.variables.GetHead(); node; node = node->GetNext()) {
        const char* name = static_cast<KvgLawDoubleVariable*>(node->GetObject().Get())->GetName();
        out.names += (out.names.empty() ? "" : ",") + std::string(name ? name : "");
    }
}

// The law's value with each variable of the list bound to the value of its name (0 when not given): one number
// for a double or boolean law, three for a vector; the status of the evaluation.
inline KvStatus ValueOf(const H& law, const KvgLawList& variables, const std::map<std::string, double>& values,
                        std::vector<double>& out) {
    for (KvgLawListNode* node = variables.GetHead(); node; node = node->GetNext()) {
        auto* variable = static_cast<KvgLawDoubleVariable*>(node->GetObject().Get());
        auto it = values.find(variable->GetName() ? variable->GetName() : "");
        variable->SetValue(it == values.end() ? 0.0 : it->second);
    }
    out.clear();
    KvStatus status = kKvgLawRefused;
    if (law->GetValueKind() == kKvgLawDoubleValue) {
        double v = 0.0;
        status = static_cast<const KvgLawDouble&>(*law).Evaluate(variables, v);
        out = {v};
    } else if (law->GetValueKind() == kKvgLawBoolValue) {
        std::uint8_t v = 0;
        status = static_cast<const KvgLawBool&>(*law).Evaluate(variables, v);
        out = {double(v)};
    } else if (law->GetValueKind() == kKvgLawVectorValue) {
        KvgVector3d v{};
        status = static_cast<const KvgLawVector3d&>(*law).Evaluate(variables, v);
        out = {v.x, v.y, v.z};
    }
    return status;
}

// The helper's text as 8-bit text (the law texts are ASCII).
inline std::string HelperText(const KvgLawStringHelper& helper) {
    std::string narrow;
    for (const char16_t* text = helper.GetText().GetText(); text && *text; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

inline void AddCurve(KvgLawStringHelper& helper, KvgGeometry* curve) {
    KvgGeometryHandle handle;
    handle.object = curve;
    helper.GetCurves().Append(handle);
}

} // namespace lawtest
