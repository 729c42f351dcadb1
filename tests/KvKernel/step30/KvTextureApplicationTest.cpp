/*
 * Checks how a texture application answers material queries by following indexes into the
 * session's tables, and what it answers when an index leads nowhere. The fixture resets the shared
 * step session around each of its tests, and Add puts materials into the session table so that
 * they can be named by index. A separate test covers the comparison and deep copying of mapping
 * operators, which need no session.
 */
#include "KvKernel/step30/KvMappingOperator.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/KvTextureDefinition.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class KvTextureApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { GetStepSession().Reset(); }
    void TearDown() override { GetStepSession().Reset(); }

    // Merges a material into the session table and answers its index; the table keeps a value copy.
    static std::int32_t Add(KvMaterial* material) {
        // The handle owns the new material for the length of the call and releases it on return,
        // so callers go on with the index or GetAt, not with the pointer they passed in.
        KvHandleT<KvMaterial> held(material);
        return GetStepSession().GetMaterials().FindOrAddMaterial(material, 0, nullptr);
    }
};

// The colour family answers through the generic material named; the base's defaults when the index is outside
// the session table or names another texture application (no recursion).
TEST_F(KvTextureApplicationTest, ColoursThroughTheGenericMaterialElseDefaults) {
    KvRgbColors& colors = GetStepSession().GetColors();
    colors.FindOrAddColor({1, 0, 0});
    colors.FindOrAddColor({0, 0.5f, 0});
    // The second colour added is named by 3, not 1, as a colour takes three places. The ambient
    // index 0 therefore gives r = 1 and the diffuse index 3 gives g = 0.5.
    const std::int32_t generic = Add(new KvMaterialGeneric(0, 3, 0, 3, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f));
    auto* application = new KvTextureApplication();
    application->SetMaterialGenericIndex(generic);
    const std::int32_t throughIndex = Add(application);
    const KvMaterial* through = GetStepSession().GetMaterials().GetAt(throughIndex);
    ASSERT_TRUE(through->IsTextureApplication());

    float rgb[3] = {0, 0, 0};
    EXPECT_EQ(through->GetColorIndex(), 3);
    EXPECT_TRUE(through->GetDiffuseRgb(rgb));
    EXPECT_EQ(rgb[1], 0.5f);
    EXPECT_EQ(through->GetAmbientColor().r, 1.0f);
    EXPECT_EQ(through->GetShininess(), 0.25f);
    EXPECT_EQ(through->GetSpecularAlpha(), 0.5f);

    struct Case {
        const char* what;
        std::int32_t generic;
    } cases[] = {{"another texture application", throughIndex},
                 {"none", -1},
                 {"one past the table", throughIndex + 1},
                 {"far past it", std::numeric_limits<std::int32_t>::max()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<KvTextureApplication> application(new KvTextureApplication());
        application->SetMaterialGenericIndex(c.generic);
        // Seven is no default of the getters below, so an overwritten buffer shows.
        float out[3] = {7, 7, 7};
        EXPECT_EQ(application->GetColorIndex(), -1);
        EXPECT_FALSE(application->GetAmbientRgb(out));
        EXPECT_FALSE(application->GetDiffuseRgb(out));
        EXPECT_FALSE(application->GetEmissiveRgb(out));
        EXPECT_FALSE(application->GetSpecularRgb(out));
        EXPECT_EQ(out[0], 7.0f) << "nothing written";
        const KvRgbColor black = application->GetSpecularColor();
        EXPECT_EQ(black.r + black.g + black.b, 0.0f);
        EXPECT_EQ(application->GetDiffuseColor().g, 0.0f);
        EXPECT_EQ(application->GetShininess(), 0.0f);
        EXPECT_EQ(application->GetAmbientAlpha(), 1.0f);
        EXPECT_EQ(application->GetDiffuseAlpha(), 1.0f);
        EXPECT_EQ(application->GetEmissiveAlpha(), 1.0f);
        EXPECT_EQ(application->GetSpecularAlpha(), 1.0f);
    }
}

// A texture-definition index outside the session table answers one process-wide default definition.
TEST_F(KvTextureApplicationTest, DefinitionOutsideTheTableIsTheSharedDefault) {
    // The first application keeps its initial index and the second gets the table's count, the
    // first index past the end. Comparing addresses shows one shared object and not two equal
    // ones.
    KvTextureApplication a, b;
    b.SetTextureDefinitionIndex(std::int32_t(GetStepSession().GetTextureDefinitions().GetCount()));
    EXPECT_EQ(&a.GetTextureDefinition(), &b.GetTextureDefinition());
    EXPECT_EQ(a.GetTextureDefinition().GetTextureFunction(), 0u);
    EXPECT_FALSE(a.HasApplyingMode(0xFF));
}

TEST(KvMappingOperatorTest, TransformationsTakePartInTheComparison) {
    KvMappingOperator a, b;
    a.SetOperator(2);
    b.SetOperator(2);
    EXPECT_TRUE(a.IsSame(b)) << "no transformation on either side";
    EXPECT_FALSE(a.IsSame(KvMappingType(3))) << "a plain mapping of the operator kind";
    b.SetTransformation(new KvCartesianTransformation3d());
    EXPECT_FALSE(a.IsSame(b));
    EXPECT_FALSE(b.IsSame(a));
    KvMappingOperator copy(b);
    EXPECT_NE(copy.GetTransformation(), b.GetTransformation()) << "deep-copied";
    EXPECT_TRUE(copy.IsSame(b));
    // The transformations still match here, so the operator alone makes the difference.
    b.SetOperator(1);
    EXPECT_FALSE(copy.IsSame(b));
}

} // namespace
