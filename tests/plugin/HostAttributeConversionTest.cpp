// PRC attributes to host variants: "Basic" text fields, projection parameters, reserved titles and time texts.
#include "plugin/HostAttributeConversion.h"

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvModellerAttribute.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSingleModellerAttribute.h"
#include "platform/testhost/TestHost.h"
#include "plugin/ImportSummary.h"
#include "sdk/HostAttributes.h"
#include "sdk/J5Var.h"
#include "sdk/J5VarObjectInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// AddAttribute fills the item, ConvertAttributesToHost copies it to the node, and Field reads the
// result back from the node. The scene, node and item are new for each test.
class HostAttributeConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.reset(new TestHostScene());
        scene->context = new TestHostImportContext(scene.get());
        node = static_cast<TestHostNode*>(scene->context->MakeNode(0, 0, nullptr));
        summary.Clear();
    }

    // An attribute of the title with (entry title, type, value text) entries.
    struct Entry {
        // Null leaves the entry untitled. Its field then carries the attribute's title alone,
        // "Revision" rather than "Material/Name".
        const char16_t* title;
        std::uint32_t type;
        const char* value;
    };
    void AddAttribute(const char16_t* title, std::initializer_list<Entry> entries) {
        // The array is made on the first call only. A test that never calls this keeps an item
        // without additional data, which the test of an entity without attributes relies on.
        if (!attributes) {
            attributes = new KvArrayOfModellerAttributes();
            item->AddAdditionalData(attributes);
        }
        KvModellerAttribute attribute;
        attribute.SetTitle(KvString(title));
        for (const Entry& e : entries) {
            KvSingleModellerAttribute& v = attribute.AppendEmpty();
            if (e.title)
                v.SetTitle(KvString(e.title));
            v.SetType(e.type);
            // The text is parsed according to the type, and a type not listed here, such as
            // kKvAttributeNone, gets no value. Times go through stoul because 4294967295 does not
            // fit a signed 32-bit integer.
            if (e.type == kKvAttributeInteger)
                v.SetInteger(std::atoi(e.value));
            else if (e.type == kKvAttributeDouble)
                v.SetDouble(std::atof(e.value));
            else if (e.type == kKvAttributeTime)
                v.SetTime(static_cast<std::uint32_t>(std::stoul(e.value)));
            else if (e.type == kKvAttributeString)
                v.SetString(e.value);
        }
        attributes->Append(attribute);
    }
    // The "Basic" field, or "<none>".
    std::string Field(const char16_t* key) {
        j5_var basic, name;
        name.SetString("Basic");
        GetHostAttributeContainer(basic, node, name, false);
        j5_varObject* fields = basic.GetObject();
        if (!fields || fields->GetCount() == 0)
            return "<none>";
        return fields->GetFieldW(key).GetString();
    }

    std::unique_ptr<TestHostScene> scene;
    TestHostNode* node = nullptr;
    ImportSummary summary;
    KvHandleT<KvBrepModel> item{new KvBrepModel()};
    KvArrayOfModellerAttributes* attributes = nullptr;
};

} // namespace

TEST_F(HostAttributeConversionTest, OrdinaryAttributesBecomeBasicTextFields) {
    AddAttribute(u"Material", {{u"Name", kKvAttributeString, "Steel"}, {u"Density", kKvAttributeDouble, "7.85"}});
    AddAttribute(u"Revision", {{nullptr, kKvAttributeInteger, "3"}});
    // The largest 32-bit time shows that seconds are read as unsigned: the date lies in 2106,
    // whereas a signed reading would be -1, one second before 1970.
    AddAttribute(u"Made", {{nullptr, kKvAttributeTime, "4294967295"}});
    AddAttribute(u"Empty", {{u"none", kKvAttributeNone, ""}});
    ASSERT_TRUE(ConvertAttributesToHost(node, *item, &summary));
    EXPECT_EQ(Field(u"Material/Name"), "Steel");
    EXPECT_EQ(Field(u"Material/Density"), "7.85");
    EXPECT_EQ(Field(u"Revision"), "3");
    EXPECT_EQ(Field(u"Made"), "Sun Feb  7 06:28:15 2106");
    EXPECT_EQ(summary.attributeCount, 4u);
    // This is the mark of a B-rep item. A product occurrence gets 0x20100000 instead, as a later
    // test shows.
    EXPECT_EQ(node->state.params.at(513).raw, 0x20200000u);
}

TEST_F(HostAttributeConversionTest, ReservedAndExternalTitlesNeverReachBasic) {
    // Three titles that are passed over: the external prefix, a reserved prefix with another name,
    // and an empty title. The conversion still returns true.
    AddAttribute(u"__PRC_EXTERNAL_ATTRIBUTE_x", {{u"a", kKvAttributeString, "1"}});
    AddAttribute(u"__PRC_RESERVED_ATTRIBUTE_Units", {{u"a", kKvAttributeString, "mm"}});
    AddAttribute(u"", {{u"a", kKvAttributeString, "skipped"}});
    ASSERT_TRUE(ConvertAttributesToHost(node, *item, &summary));
    // An empty container proves the point for all three attributes at once, since they share the
    // entry title "a".
    EXPECT_EQ(Field(u"a"), "<none>");
    EXPECT_EQ(summary.attributeCount, 0u);
}

TEST_F(HostAttributeConversionTest, ProjectionTextsBecomeParameters) {
    AddAttribute(u"__PRC_RESERVED_ATTRIBUTE_GeoRefProj", {{nullptr, kKvAttributeString, "EPSG:4326"}});
    AddAttribute(u"__PRC_RESERVED_ATTRIBUTE_GeoMasterProj", {{nullptr, kKvAttributeString, ""}});
    ASSERT_TRUE(ConvertAttributesToHost(node, *item, &summary));
    // Asserted rather than expected, because at() on the next line would throw if the parameter
    // were missing.
    ASSERT_EQ(node->state.params.count(601), 1u);
    // The test host records a string parameter with quotes around it.
    EXPECT_EQ(node->state.params.at(601).text, "\"EPSG:4326\"");
    // The empty second text sets no parameter at all, not even an empty one.
    EXPECT_EQ(node->state.params.count(600), 0u);
    EXPECT_EQ(Field(u"__PRC_RESERVED_ATTRIBUTE_GeoRefProj"), "<none>");
}

TEST_F(HostAttributeConversionTest, ARefusedProjectionEndsTheConversion) {
    AddAttribute(u"First", {{nullptr, kKvAttributeInteger, "1"}});
    AddAttribute(u"__PRC_RESERVED_ATTRIBUTE_GeoMasterProj", {{nullptr, kKvAttributeString, "x"}});
    AddAttribute(u"Later", {{nullptr, kKvAttributeInteger, "2"}});
    // The mark and the first field are set before the host refuses.
    node->state.refused.insert(6);
    // The item does have attributes, so false can only stem from the refused call.
    EXPECT_FALSE(ConvertAttributesToHost(node, *item, &summary));
}

TEST_F(HostAttributeConversionTest, AnEntityWithoutAttributesGetsItsMarkOnly) {
    KvHandleT<KvProductOccurence> occurrence(new KvProductOccurence());
    // Without attributes the B-rep item returns false and the occurrence below true, yet both
    // nodes receive their mark. A false result therefore does not mean that the node is untouched.
    EXPECT_FALSE(ConvertAttributesToHost(node, *item, &summary));
    EXPECT_EQ(node->state.params.at(513).raw, 0x20200000u);
    // A second node keeps the two marks apart, as both are stored under parameter 513.
    TestHostNode* other = static_cast<TestHostNode*>(scene->context->MakeNode(0, 0, nullptr));
    EXPECT_TRUE(ConvertAttributesToHost(other, *occurrence, &summary));
    EXPECT_EQ(other->state.params.at(513).raw, 0x20100000u);
}

TEST(HostAttributeTimeTest, TheNumberFallbackIsA32BitLong) {
    KvString text;
    FormatAttributeTimeNumber(123u, text);
    EXPECT_EQ(std::u16string(text.GetText()), u"123");
    // All 32 bits are set, which reads as -1 in a signed 32-bit long. The same text object is used
    // again, so this also shows that the earlier "123" is replaced and not extended.
    FormatAttributeTimeNumber(4294967295u, text);
    EXPECT_EQ(std::u16string(text.GetText()), u"-1");
}
