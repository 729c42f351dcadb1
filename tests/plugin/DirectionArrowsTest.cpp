// Direction definitions from their reserved attribute, and the arrowhead cone over a wire.
#include "plugin/DirectionArrows.h"

#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvModellerAttribute.h"
#include "KvKernel/step30/KvSingleModellerAttribute.h"
#include "KvKernel/step30/KvStepSession.h"
#include "platform/testhost/TestHost.h"
#include "plugin/HostMeshBuilder.h"
#include "plugin/ImportDriver.h"
#include "plugin/KvVorqCascadedAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Definition puts this in front of the attribute's own title and of every entry title, so the
// tests below name entries by suffix alone.
const std::u16string kPrefix = u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_";

// Entries by name suffix; an integer entry for NUMBEROFFACES, doubles otherwise.
KvModellerAttribute Definition(const std::vector<std::pair<std::u16string, double>>& entries) {
    KvModellerAttribute attribute;
    attribute.SetTitle(KvString((kPrefix + u"DEFINITION").c_str()));
    for (const auto& e : entries) {
        // The new entry is filled through a reference into the attribute, so nothing has to be
        // appended afterwards.
        KvSingleModellerAttribute& value = attribute.AppendEmpty();
        value.SetTitle(KvString((kPrefix + e.first).c_str()));
        // The integer cast holds the largest count used below, 2000000000, which is under the
        // 32-bit limit of 2147483647. The parser therefore gets the real number and its own range
        // check decides.
        if (e.first == u"ARROWHEAD_NUMBEROFFACES") {
            value.SetType(kKvAttributeInteger);
            value.SetInteger(static_cast<std::int32_t>(e.second));
        } else {
            value.SetType(kKvAttributeDouble);
            value.SetDouble(e.second);
        }
    }
    return attribute;
}

// A line from the origin to (10, 0, 0). Its length of 10 is what the ratio entries are multiplied
// by. Without the end Z one of the six coordinates is missing.
std::vector<std::pair<std::u16string, double>> Points(bool withEndZ = true) {
    std::vector<std::pair<std::u16string, double>> p = {{u"STARTPOINTX", 0}, {u"STARTPOINTY", 0},
                                                        {u"STARTPOINTZ", 0}, {u"ENDPOINTX", 10},
                                                        {u"ENDPOINTY", 0}};
    if (withEndZ)
        p.push_back({u"ENDPOINTZ", 0});
    return p;
}

} // namespace

TEST(DirectionArrowsTest, DefinitionsFromTheReservedAttribute) {
    DirectionArrowDefinition d = ParseDirectionDefinition(Definition(Points()));
    EXPECT_TRUE(d.present);
    // Minus one marks a diameter or length that no entry gave. The face count has a real default
    // instead, 26.
    EXPECT_EQ(d.baseDiameter, -1.0);
    EXPECT_EQ(d.coneLength, -1.0);
    EXPECT_EQ(d.faces, 26u);
    EXPECT_EQ(d.end[0], 10.0f);

    // Five of the six coordinates are not enough: the whole definition counts as absent.
    EXPECT_FALSE(ParseDirectionDefinition(Definition(Points(false))).present);

    // Extra entries follow the six coordinates in the order given, which lets the checks below
    // swap the order of two entries.
    auto with = [](std::vector<std::pair<std::u16string, double>> extra) {
        auto entries = Points();
        entries.insert(entries.end(), extra.begin(), extra.end());
        return ParseDirectionDefinition(Definition(entries));
    };
    // The ratio refers to the length of the line: 0.1 x 10 = 1.0.
    EXPECT_FLOAT_EQ(with({{u"ARROWHEAD_BASEDIAMETER_RATIO", 0.1}}).baseDiameter, 1.0);
    // An absolute diameter beats the ratio in either order, giving 2 and not 1. A parser that just
    // let the last entry win would fail one of these two lines.
    EXPECT_EQ(with({{u"ARROWHEAD_BASEDIAMETER", 2}, {u"ARROWHEAD_BASEDIAMETER_RATIO", 0.1}}).baseDiameter, 2.0);
    EXPECT_EQ(with({{u"ARROWHEAD_BASEDIAMETER_RATIO", 0.1}, {u"ARROWHEAD_BASEDIAMETER", 2}}).baseDiameter, 2.0);
    EXPECT_FLOAT_EQ(with({{u"ARROWHEAD_LENGTH_RATIO", 0.5}}).coneLength, 5.0);
    // Face counts outside 1..1024 keep the default.
    EXPECT_EQ(with({{u"ARROWHEAD_NUMBEROFFACES", 0}}).faces, 26u);
    EXPECT_EQ(with({{u"ARROWHEAD_NUMBEROFFACES", 2000000000}}).faces, 26u);
    EXPECT_EQ(with({{u"ARROWHEAD_NUMBEROFFACES", 8}}).faces, 8u);
}

TEST(DirectionArrowsTest, TheConeOverAWire) {
    TestHostScene scene;
    scene.context = new TestHostImportContext(&scene);
    // BuildWireMesh is not handed a context, so the scene's context is made current first. It is
    // cleared at the end because the scene is a local of this test.
    SetImportContext(scene.context);
    GetStepSession().Reset();
    DirectionArrowDefinition d;
    // Diameter and cone length are left at their defaults, so the cone takes its default
    // proportions from the line length of 10.
    d.present = true;
    d.start[0] = d.start[1] = d.start[2] = 0;
    d.end[0] = 10;
    d.end[1] = d.end[2] = 0;
    d.faces = 4;
    KvHandleT<Kv3DWireTessData> wire(new Kv3DWireTessData());
    for (float v : {0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f})
        wire->GetCoordinates().Append(v);
    KvVorqCascadedAttributes attributes;
    auto* mesh = static_cast<TestHostMesh*>(BuildWireMesh(*wire, attributes, &d));
    ASSERT_NE(mesh, nullptr);
    // Two points of the wire, the tip, the base centre and one circle point for each of the 4
    // faces make 8.
    ASSERT_EQ(mesh->pointCount, 8u);
    const float* p = mesh->positions;
    // Tip at position 2, base centre at 3 (cone length 0.1 x 10), the line ends halfway into the cone.
    EXPECT_EQ(p[6], 10.0f);
    EXPECT_FLOAT_EQ(p[9], 9.0f);
    EXPECT_FLOAT_EQ(p[3], 9.5f);
    // The circle has radius 0.01 x 10 around the base centre.
    for (int k = 4; k < 8; ++k) {
        EXPECT_FLOAT_EQ(p[3 * k], 9.0f);
        EXPECT_NEAR(std::hypot(p[3 * k + 1], p[3 * k + 2]), 0.1f, 1e-6);
    }
    // Two triangles for each of the 4 faces. Those checked below, the first, second and fourth,
    // all start at the tip, point 2.
    ASSERT_EQ(mesh->triangleCount, 8u);
    EXPECT_EQ(std::vector<std::uint32_t>(mesh->triangles, mesh->triangles + 6),
              (std::vector<std::uint32_t>{2, 4, 5, 2, 5, 6}));
    // The fourth triangle closes the circle, going from the last circle point, 7, back to the
    // first, 4.
    EXPECT_EQ(std::vector<std::uint32_t>(mesh->triangles + 9, mesh->triangles + 12),
              (std::vector<std::uint32_t>{2, 7, 4}));
    // The cone adds triangles only; the single line is the wire's own segment.
    EXPECT_EQ(mesh->lineCount, 1u);
    mesh->Release();

    // A wire of one point draws no arrow.
    KvHandleT<Kv3DWireTessData> dot(new Kv3DWireTessData());
    for (float v : {1.0f, 2.0f, 3.0f})
        dot->GetCoordinates().Append(v);
    // The definition is still present and unchanged, so only the missing second point can suppress
    // the arrow.
    mesh = static_cast<TestHostMesh*>(BuildWireMesh(*dot, attributes, &d));
    EXPECT_EQ(mesh->pointCount, 1u);
    EXPECT_EQ(mesh->triangleCount, 0u);
    EXPECT_EQ(mesh->lineCount, 0u);
    mesh->Release();
    SetImportContext(nullptr);
}
