/*
 * Checks how colours are stored and shared, how a generic material reads them, and when two
 * materials count as the same. A colour is named by the position of its first float in a flat
 * table, so successive colours sit at 0, 3 and 6. Materials hold such positions and look them up
 * in the session's colour table, which is why the fixture resets the session around each test and
 * seeds it in a fixed order. The last test passes materials on to the session's material table,
 * where equal values lead to one entry.
 */
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvMaterials.h"
#include "KvKernel/step30/KvRgbColors.h"
#include "KvKernel/step30/KvStepSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint32_t> Values(const KvgArrayOfUInt& array) {
    return std::vector<std::uint32_t>(array.begin(), array.end());
}

KvgArrayOfUInt Array(std::initializer_list<std::uint32_t> values) {
    KvgArrayOfUInt array;
    for (std::uint32_t v : values)
        array.Append(v);
    return array;
}

TEST(KvRgbColorsTest, ColoursWithinOneStepShareAnEntry) {
    struct Case {
        const char* what;
        KvRgbColor first, second;
        std::uint32_t secondIndex;
    } cases[] = {
        {"0.502 and 0.498 round into the step", {0.5f, 0.5f, 0.5f}, {0.502f, 0.5f, 0.498f}, 0},
        {"0.51 is two steps away", {0.5f, 0.5f, 0.5f}, {0.51f, 0.5f, 0.5f}, 3},
        {"each channel counts", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.51f}, 3},
        // 255a - 255b is exactly -1.5 in float for the first, +1.5 for the second: halves round up, to -1 and 2.
        {"a half below rounds up into the step", {0.250001013f, 0.f, 0.f}, {0.255883366f, 0.f, 0.f}, 0},
        {"a half above rounds up out of it", {0.250001013f, 0.f, 0.f}, {0.244118661f, 0.f, 0.f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table per case puts the first colour at 0, so the second answers 0 when it is
        // shared and 3 when it is appended, leaving 3 or 6 floats.
        KvRgbColors table;
        EXPECT_EQ(table.FindOrAddColor(c.first), 0u);
        EXPECT_EQ(table.FindOrAddColor(c.second), c.secondIndex);
        EXPECT_EQ(table.GetFloatCount(), c.secondIndex + 3);
        // The stored entry keeps the first colour's floats.
        EXPECT_EQ(table.GetColor(0).r, c.first.r);
    }
}

TEST(KvRgbColorsTest, IndicesThatNameNoColourGiveBlack) {
    KvRgbColors table;
    table.FindOrAddColor({0.1f, 0.2f, 0.3f});
    table.FindOrAddColor({0.4f, 0.5f, 0.6f});
    float rgb[3] = {9, 9, 9};
    EXPECT_TRUE(table.GetRgb(3, rgb));
    EXPECT_EQ(rgb[2], 0.6f);
    // With six floats stored, -1 and -3 are negative, 4 falls inside the second colour and 6 is
    // one past the end; the positions that name a colour are 0 and 3.
    for (std::int32_t index : {-1, 4, 6, -3}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(table.GetRgb(index, rgb));
        const KvRgbColor black = table.GetColor(index);
        EXPECT_EQ(black.r + black.g + black.b, 0.0f);
    }
}

class KvMaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The session outlives a test, so colours left in it would shift the indices expected
        // below.
        GetStepSession().Reset();
        // Session colours at 0, 3 and 6.
        KvRgbColors& colors = GetStepSession().GetColors();
        colors.FindOrAddColor({1, 0, 0});
        colors.FindOrAddColor({0, 1, 0});
        colors.FindOrAddColor({0, 0, 1});
    }
    void TearDown() override { GetStepSession().Reset(); }
};

TEST_F(KvMaterialTest, ColoursComeFromTheSessionTable) {
    // The first four arguments are the ambient, diffuse, emissive and specular indices, here blue,
    // green, none and a position inside green.
    KvMaterialGeneric material(6, 3, -1, 4, 0.5f, 1, 1, 1, 1);
    float rgb[3] = {0, 0, 0};
    EXPECT_TRUE(material.GetAmbientRgb(rgb));
    EXPECT_EQ(rgb[2], 1.0f);
    EXPECT_EQ(material.GetDiffuseColor().g, 1.0f);
    EXPECT_FALSE(material.GetEmissiveRgb(rgb)) << "no colour";
    EXPECT_FALSE(material.GetSpecularRgb(rgb)) << "4 is inside the table but names no red float";
    EXPECT_EQ(material.GetColorIndex(), 3) << "the diffuse index";

    // Set finds the colours it knows and adds the one it does not.
    material.Set({0, 1, 0}, {1, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, 0.25f, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(material.GetAmbientIndex(), 3);
    EXPECT_EQ(material.GetDiffuseIndex(), 0);
    // Grey is the only colour not yet in the table; after nine floats it goes in at 9 and brings
    // the count to 12.
    EXPECT_EQ(material.GetEmissiveIndex(), 9);
    EXPECT_EQ(material.GetSpecularIndex(), 6);
    EXPECT_EQ(GetStepSession().GetColors().GetFloatCount(), 12u);
    EXPECT_EQ(material.GetSpecularAlpha(), 0.4f);
}

TEST_F(KvMaterialTest, ColourIndicesListedAndReplaced) {
    // Six old entries go in to show that the list is replaced: 0, 0, -1, 3 becomes 0, 3, with the
    // repeat and the unset index left out.
    KvgArrayOfUInt indices = Array({7, 7, 7, 7, 7, 7});
    KvMaterialGeneric(0, 0, -1, 3, 0, 1, 1, 1, 1).GetColorIndices(indices);
    EXPECT_EQ(Values(indices), (std::vector<std::uint32_t>{0, 3}));
    EXPECT_EQ(indices.GetCapacity(), 4u);

    struct Case {
        const char* what;
        std::initializer_list<std::uint32_t> old, replacement;
        std::uint32_t answer;
        std::int32_t ambient, diffuse, emissive, specular;
    } cases[] = {
        {"lengths 2 and 3 change nothing", {3, 6}, {6, 9, 12}, 0xFFFFFFFFu, 3, 6, 0, -1},
        {"each field moves once along a chain", {3, 6}, {6, 9}, 0, 6, 9, 0, -1},
        {"every field equal to an old index moves", {0}, {21}, 0, 3, 6, 21, -1},
        {"none is an old index", {}, {}, 0, 3, 6, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the chain case ambient goes from 3 to 6 and must stop there; replacing one pair after
        // another over all fields would carry it on to 9.
        KvMaterialGeneric material(3, 6, 0, -1, 0, 1, 1, 1, 1);
        EXPECT_EQ(material.ReplaceColorIndices(Array(c.old), Array(c.replacement)), c.answer);
        EXPECT_EQ(material.GetAmbientIndex(), c.ambient);
        EXPECT_EQ(material.GetDiffuseIndex(), c.diffuse);
        EXPECT_EQ(material.GetEmissiveIndex(), c.emissive);
        EXPECT_EQ(material.GetSpecularIndex(), c.specular);
    }
}

// Another material kind with the generic material's values where its accessors answer them.
class OtherMaterial : public KvMaterial {
public:
    std::uint32_t GetClassId() const override { return 1001611; }
    float GetShininess() const override { return 0.5f; }
};

TEST_F(KvMaterialTest, EqualityForTheMerge) {
    // Handles own these two because the table keeps the object it is given rather than a copy.
    KvHandleT<KvMaterialGeneric> a(new KvMaterialGeneric(0, 3, -1, 6, 0.5f, 1, 0.5f, 1, 1));
    KvHandleT<KvMaterialGeneric> b(new KvMaterialGeneric(0, 3, -1, 6, 0.5f, 1, 0.5f, 1, 1));
    a->SetName(u"Steel");
    b->SetName(u"Iron");
    EXPECT_TRUE(a->IsSame(*b, true)) << "names take no part in the merge";
    EXPECT_FALSE(a->IsSame(*b, false));
    EXPECT_TRUE(a->IsSame(*a, false));
    KvMaterialGeneric alpha(0, 3, -1, 6, 0.5f, 1, 0.5f, 1, 0.9f);
    EXPECT_FALSE(a->IsSame(alpha, true));
    KvMaterialGeneric index(0, 3, -1, 9, 0.5f, 1, 0.5f, 1, 1);
    EXPECT_FALSE(a->IsSame(index, true));
    // The generic side has no colours and the shininess is 0.5 on both, so the result turns on the
    // kind of material.
    EXPECT_FALSE(KvMaterialGeneric(-1, -1, -1, -1, 0.5f, 1, 1, 1, 1).IsSame(OtherMaterial(), true));

    KvMaterials& materials = GetStepSession().GetMaterials();
    EXPECT_EQ(materials.FindOrAddMaterial(a.Get(), 0, nullptr), 0);
    EXPECT_EQ(materials.FindOrAddMaterial(b.Get(), 0, nullptr), 0);
    EXPECT_EQ(materials.GetCount(), 1u);
    EXPECT_EQ(materials.GetAt(0), a.Get()) << "stored itself, with its name";

    // A clone is a new object with the same values and name.
    KvHandleT<KvMaterial> clone(a->Clone());
    EXPECT_NE(clone.Get(), a.Get());
    EXPECT_TRUE(clone->IsSame(*a, false));
}

} // namespace
