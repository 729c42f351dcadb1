/*
 * Feeds model files with hand-made settings attributes to ReadModelUnitsAttributes and compares
 * the type and value it gives back. A table describes each model file as lists of entries;
 * MakeAttribute turns one list into one attribute, and the loop stores the attributes in a fresh
 * model file and reads them. Both results start at -1, so a 0 shows that the reader wrote it. A
 * model file without attributes and one call of ComputeUnitScale close the test.
 */
#include "plugin/ModelUnitsAttributes.h"

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvModelFile.h"
#include "plugin/ImportResults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The number is a double even for an integer entry, so that one table can hold both kinds;
// MakeAttribute casts it back.
struct Entry {
    const char16_t* title;
    std::uint32_t type;
    double value;
};

KvModellerAttribute MakeAttribute(const char16_t* title, const std::vector<Entry>& entries) {
    KvModellerAttribute attribute;
    attribute.SetTitle(KvString(title));
    for (const Entry& e : entries) {
        KvSingleModellerAttribute single;
        single.SetTitle(KvString(e.title));
        single.SetType(e.type);
        // The setter has to match the type: the entry with type 1 and number 25 tests that
        // integers are skipped, so it must be stored as an integer.
        if (e.type == kKvAttributeInteger)
            single.SetInteger(static_cast<std::int32_t>(e.value));
        else
            single.SetDouble(e.value);
        attribute.Append(single);
    }
    return attribute;
}

TEST(ModelUnitsAttributesTest, TakesTheRealEntriesOfTheFirstSettingsAttribute) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<std::vector<Entry>> settings; // one attribute titled as the settings per element
        bool otherFirst;                          // an unrelated attribute before them
        double type, value;
    };
    // An expected 0 stands for an absent entry. With an integer 25 and then a real 25.4 under one
    // title the type is 25.4, so skipping the integer must not end the search.
    const Case cases[] = {
        {"type and value",
         {{{kModelUnitsTypeTitle, 2, 1000.0}, {kModelUnitsValueTitle, 2, 0.001}}},
         true,
         1000.0,
         0.001},
        {"an integer type entry is passed over",
         {{{kModelUnitsTypeTitle, 1, 25}, {kModelUnitsValueTitle, 2, 2.0}}},
         false,
         0.0,
         2.0},
        {"a real after an integer of the same title",
         {{{kModelUnitsTypeTitle, 1, 25}, {kModelUnitsTypeTitle, 2, 25.4}}},
         false,
         25.4,
         0.0},
        {"a NaN type is absent", {{{kModelUnitsTypeTitle, 2, nan}, {kModelUnitsValueTitle, 2, 3.0}}}, false, 0.0, 3.0},
        {"an infinite value is absent", {{{kModelUnitsValueTitle, 2, inf}}}, false, 0.0, 0.0},
        {"only the first settings attribute counts",
         {{{kModelUnitsValueTitle, 2, 4.0}}, {{kModelUnitsTypeTitle, 2, 1000.0}}},
         false,
         0.0,
         4.0},
        {"titles compare with their case",
         {{{u"__PRC_RESERVED_ATTRIBUTE_VYX_SettingsModelUnitsType", 2, 1000.0}}},
         false,
         0.0,
         0.0},
        {"no settings attribute", {}, true, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<KvModelFile> modelFile(new KvModelFile());
        KvHandleT<KvArrayOfModellerAttributes> attributes(new KvArrayOfModellerAttributes());
        // A reader that ignored the attribute's own title would return this 7.0 as the type.
        if (c.otherFirst)
            attributes->Append(MakeAttribute(u"Other", {{kModelUnitsTypeTitle, 2, 7.0}}));
        for (const std::vector<Entry>& entries : c.settings)
            attributes->Append(MakeAttribute(kModelUnitsFlagTitle, entries));
        modelFile->AddAdditionalData(attributes.Get());
        double type = -1, value = -1;
        ReadModelUnitsAttributes(modelFile.Get(), type, value);
        // Exact comparison fits because the numbers pass through without arithmetic, and a NaN
        // that slipped through would fail, as it equals nothing.
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(value, c.value);
    }
    // Without attributes both come back 0.
    KvHandleT<KvModelFile> bare(new KvModelFile());
    double type = -1, value = -1;
    ReadModelUnitsAttributes(bare.Get(), type, value);
    EXPECT_EQ(type, 0.0);
    EXPECT_EQ(value, 0.0);
    // A type of 1000 gives the unit scale 1.0 whatever the model file's unit.
    EXPECT_FLOAT_EQ(ComputeUnitScale(1000.0, true, 25.4), 1.0f);
}

} // namespace
