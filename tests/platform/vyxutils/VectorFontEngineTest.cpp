// The stand-in vector-font engine through its exported functions: family table, boxes mode and real outlines.
#include "platform/vyxutils/VyxUtils.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied because the pointer from getenv may not survive the following
    // setenv. A null value removes the variable for the scope.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was set to an empty string, so the destructor
    // restores the right one.
    bool m_had = false;
};

// Two floats a vertex in xy, three indices a triangle.
struct Rendered {
    std::vector<float> xy;
    std::vector<std::uint32_t> indices;
    int result = 0;
};

// Renders the text and moves the result into vectors. The output starts zeroed, so a call that
// leaves it untouched yields empty vectors, and freeing its null pointers does nothing.
Rendered Render(std::uint32_t font, const char16_t* text, float height) {
    VfRenderParams params = {};
    params.fontId = static_cast<std::uint16_t>(font);
    params.height = height;
    VfRenderOutput out = {};
    V4CString s(text);
    Rendered r;
    r.result = vf_Render(&params, &s, &out);
    // The vertex count is in points, hence the factor 2. The buffers belong to the caller and are
    // freed once copied.
    r.xy.assign(out.vertices, out.vertices + 2 * out.vertexCount);
    r.indices.assign(out.indices, out.indices + out.indexCount);
    std::free(out.vertices);
    std::free(out.indices);
    return r;
}

// Sums absolute triangle areas, so winding does not matter and overlapping triangles count twice.
// A match with the outline's area therefore rules out overlaps as well as gaps that would change
// the sum.
double TriangleArea(const Rendered& r) {
    double area = 0;
    for (std::size_t t = 0; t + 2 < r.indices.size(); t += 3) {
        const float* a = &r.xy[2 * r.indices[t]];
        const float* b = &r.xy[2 * r.indices[t + 1]];
        const float* c = &r.xy[2 * r.indices[t + 2]];
        area += std::fabs(double(b[0] - a[0]) * (c[1] - a[1]) - double(c[0] - a[0]) * (b[1] - a[1])) / 2;
    }
    return area;
}

// The x values sit at even positions. Without vertices the result is -1e30.
double MaxX(const Rendered& r) {
    double m = -1e30;
    for (std::size_t i = 0; i < r.xy.size(); i += 2)
        m = std::max(m, double(r.xy[i]));
    return m;
}

// Returns 0 when the face cannot be had; otherwise the caller ends the font with vf_Destroy.
std::uint32_t Font(const char16_t* face, std::uint16_t size) {
    V4CString name(face);
    return vf_GetVectorFont(&name, size);
}

// The shoelace areas of a glyph's contours, flattened with 8 segments per Bezier arc, in font units.
struct ContourAreas {
    // One entry a contour. The sign follows its direction, so a hole running against its outer
    // contour subtracts from the sum.
    std::vector<double> signedAreas;
    std::vector<std::pair<double, double>> points;
    // Finishes the contour collected so far. MoveTo calls it at the start of the next contour, and
    // the last contour needs a call by hand. With no points it adds nothing, which covers the
    // first MoveTo.
    void Close() {
        double a = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& p = points[i];
            // The modulo joins the last point to the first. For the unit square (0, 0), (1, 0),
            // (1, 1), (0, 1) the terms are 0, 1, 1, 0, and half their sum is 1.
            const auto& q = points[(i + 1) % points.size()];
            a += p.first * q.second - q.first * p.second;
        }
        if (!points.empty())
            signedAreas.push_back(a / 2);
        points.clear();
    }
};

// These four callbacks follow FreeType's outline signatures and get the ContourAreas through the
// user pointer. Returning anything but 0 would stop the decomposition.
int MoveTo(const FT_Vector* to, void* u) {
    auto& c = *static_cast<ContourAreas*>(u);
    c.Close();
    c.points.emplace_back(to->x, to->y);
    return 0;
}
int LineTo(const FT_Vector* to, void* u) {
    static_cast<ContourAreas*>(u)->points.emplace_back(to->x, to->y);
    return 0;
}
int ConicTo(const FT_Vector* k, const FT_Vector* to, void* u) {
    auto& c = *static_cast<ContourAreas*>(u);
    // Has to be a copy, since emplace_back can move the vector's storage and leave a reference
    // dangling.
    const auto p0 = c.points.back();
    // Starts at 1 because the arc's first point is already in the list; at 8, t is 1 and the point
    // is exactly the arc's end.
    for (int i = 1; i <= 8; ++i) {
        const double t = i / 8.0, s = 1 - t;
        c.points.emplace_back(s * s * p0.first + 2 * s * t * k->x + t * t * to->x,
                              s * s * p0.second + 2 * s * t * k->y + t * t * to->y);
    }
    return 0;
}
int CubicTo(const FT_Vector* k1, const FT_Vector* k2, const FT_Vector* to, void* u) {
    auto& c = *static_cast<ContourAreas*>(u);
    const auto p0 = c.points.back();
    for (int i = 1; i <= 8; ++i) {
        const double t = i / 8.0, s = 1 - t;
        // Weights of the four control points, which sum to 1: at t = 0.5 they are 1/8, 3/8, 3/8
        // and 1/8.
        const double a = s * s * s, b = 3 * s * s * t, cc = 3 * s * t * t, d = t * t * t;
        c.points.emplace_back(a * p0.first + b * k1->x + cc * k2->x + d * to->x,
                              a * p0.second + b * k1->y + cc * k2->y + d * to->y);
    }
    return 0;
}

} // namespace

TEST(VectorFontEngineTest, FamilyTableIsFixed) {
    VfFamilyRecord* records = nullptr;
    const int n = vf_GetFontFamilyStructs(&records, 0x0407, nullptr);
    ASSERT_EQ(n, 4);
    ASSERT_NE(records, nullptr);
    // Face names are joined by a bar, and the kinds run parallel to them: 0 beside the plain face,
    // 2 beside the bold one. Kinds past the face count are not compared.
    struct Expected {
        const char16_t* family;
        const char16_t* faces;
        int count;
        std::uint8_t kinds[2];
    } expected[] = {
        {u"Selvane Pro", u"Selvane Pro|Selvane Pro Bold", 2, {0, 2}},
        {u"Selvane CAD", u"Selvane CAD", 1, {0, 0}},
        {u"DejaVu Sans Mono", u"DejaVu Sans Mono|DejaVu Sans Mono Bold", 2, {0, 2}},
        {u"DejaVu Serif", u"DejaVu Serif|DejaVu Serif Bold", 2, {0, 2}},
    };
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::u16string(records[i].familyName), expected[i].family);
        EXPECT_EQ(std::u16string(records[i].faceNames), expected[i].faces);
        EXPECT_EQ(records[i].faceCount, expected[i].count);
        for (int k = 0; k < expected[i].count; ++k)
            EXPECT_EQ(records[i].faceKinds[k], expected[i].kinds[k]);
    }
    std::free(records);
}

TEST(VectorFontEngineTest, BoxesModeGivesOneRectanglePerCharacter) {
    ScopedEnv boxes("VORQ_VF_BOXES", "1");
    // At size 10 a character advances by 6, so the four characters of "AB C" measure 24.
    const std::uint32_t font = Font(u"Selvane Pro", 10);
    ASSERT_NE(font, 0u);
    EXPECT_FLOAT_EQ(vf_GetAscent(font), 8.0f);
    EXPECT_FLOAT_EQ(vf_GetDescent(font), 2.0f);
    EXPECT_FLOAT_EQ(vf_GetReferenceHeight(font), 7.0f);
    EXPECT_FLOAT_EQ(vf_GetScalePixel(font), 1.0f);
    V4CString text(u"AB C");
    EXPECT_FLOAT_EQ(vf_GetAdvance(font, &text), 24.0f);

    Rendered r = Render(font, u"AB C", 0);
    EXPECT_EQ(r.result, 1);
    // The space advances but draws nothing, which leaves 3 boxes: 3 * 4 vertices * 2 floats is 24,
    // and 3 * 2 triangles * 3 indices is 18.
    ASSERT_EQ(r.xy.size(), 24u);
    ASSERT_EQ(r.indices.size(), 18u);
    // C stands after the space's advance: from x = 18 to 24, up to the reference height 7.
    EXPECT_FLOAT_EQ(r.xy[16], 18.0f);
    EXPECT_FLOAT_EQ(MaxX(r), 24.0f);
    EXPECT_FLOAT_EQ(r.xy[21], 7.0f);
    EXPECT_DOUBLE_EQ(TriangleArea(r), 3 * 6.0 * 7.0);

    // A height above 0 scales the text so that the reference height becomes it.
    Rendered scaled = Render(font, u"AB C", 3.5f);
    EXPECT_FLOAT_EQ(MaxX(scaled), 12.0f);
    EXPECT_FLOAT_EQ(scaled.xy[21], 3.5f);
    vf_Destroy(font);
}

TEST(VectorFontEngineTest, UnknownFacesAndFontsGiveNothing) {
    EXPECT_EQ(Font(u"Selvane Pro Italic", 12), 0u);
    {
        // The inner scope ends the override, so the fonts made below are looked up in the usual
        // folder again.
        ScopedEnv dir("VORQ_FONT_DIR", "/nonexistent-font-folder");
        EXPECT_EQ(Font(u"Selvane Pro", 12), 0u);
    }
    const std::uint32_t font = Font(u"DejaVu Serif Bold", 12);
    ASSERT_NE(font, 0u);
    vf_Destroy(font);
    // A destroyed font's number is treated as unknown: rendering reports 0 and measures are 0.
    Rendered r = Render(font, u"x", 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.xy.empty());
    EXPECT_EQ(vf_GetAscent(font), 0.0f);
    // Ending the instance twice is safe, and fonts can be made again afterwards.
    vf_EndInstance(nullptr);
    vf_EndInstance(nullptr);
    EXPECT_NE(Font(u"Selvane CAD", 12), 0u);
    vf_EndInstance(nullptr);
}

// Triangles cover the glyphs exactly: their area is the net area of the flattened outlines, holes left out.
TEST(VectorFontEngineTest, OutlinesKeepTheirHoles) {
    // FreeType reads the font file directly here, giving a reference area that does not pass
    // through the engine.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, VORQ_FONT_DIR "/DejaVuSans.ttf", 0, &face), 0);
    FT_Outline_Funcs funcs = {&MoveTo, &LineTo, &ConicTo, &CubicTo, 0, 0};
    double net = 0, outerOnly = 0;
    for (char c : std::string("Ag8")) {
        ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        ContourAreas areas;
        ASSERT_EQ(FT_Outline_Decompose(&face->glyph->outline, &funcs, &areas), 0);
        areas.Close();
        // A, g and 8 all have an enclosed hole, so fewer than two contours would make the
        // comparison pointless.
        ASSERT_GE(areas.signedAreas.size(), 2u) << c;
        double sum = 0;
        // With an outer contour of 100 and a hole of -20, the signed sum is 80 while outerOnly
        // grows by 120.
        for (double a : areas.signedAreas) {
            sum += a;
            outerOnly += std::fabs(a);
        }
        // The direction of outer contours decides the sign of the sum; only its size matters here.
        net += std::fabs(sum);
    }
    // Converts font units to points at size 12. Areas need the factor squared, and it must be read
    // before the face is closed.
    const double unit = 12.0 / face->units_per_EM;
    net *= unit * unit;
    outerOnly *= unit * unit;
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const std::uint32_t font = Font(u"Selvane Pro", 12);
    ASSERT_NE(font, 0u);
    Rendered r = Render(font, u"Ag8", 0);
    ASSERT_EQ(r.result, 1);
    ASSERT_FALSE(r.indices.empty());
    EXPECT_NEAR(TriangleArea(r), net, net * 1e-5);
    // Checks the reference itself: the holes must be large enough that filling them would break
    // the comparison above.
    EXPECT_LT(net, 0.9 * outerOnly);

    // Measures in points: the advance is the sum of the glyph advances, the cap height below the ascent.
    V4CString text(u"Ag8");
    EXPECT_GT(vf_GetAdvance(font, &text), 12.0f * 1.5f);
    EXPECT_GT(vf_GetAscent(font), vf_GetReferenceHeight(font));
    // At size 12 a cap height of 0.73 em is 8.76 points.
    EXPECT_NEAR(vf_GetReferenceHeight(font), 12.0f * 0.73f, 0.2f);

    // Software styles: the shear keeps the area and moves the top right; emboldening adds area.
    vf_SetItalicSoftware(font, 1);
    Rendered italic = Render(font, u"Ag8", 0);
    EXPECT_NEAR(TriangleArea(italic), net, net * 1e-3);
    EXPECT_GT(MaxX(italic), MaxX(r) + 0.5);
    // Italic goes off before bold comes on, so the gain in area is due to emboldening alone.
    vf_SetItalicSoftware(font, 0);
    vf_SetBoldSoftware(font, 1);
    EXPECT_GT(TriangleArea(Render(font, u"Ag8", 0)), net * 1.1);
    vf_Destroy(font);
}

// Measuring keeps only advances; a later rendering of the same glyphs still triangulates them.
TEST(VectorFontEngineTest, TextMeasuredBeforeItIsRenderedStillGetsItsTriangles) {
    const std::uint32_t measured = Font(u"Selvane Pro", 12);
    // A second font of the same face and size that is rendered without being measured first, as
    // the yardstick for the other.
    const std::uint32_t fresh = Font(u"Selvane Pro", 12);
    ASSERT_NE(measured, 0u);
    ASSERT_NE(fresh, 0u);
    V4CString text(u"Ag8");
    const float advance = vf_GetAdvance(measured, &text);
    Rendered after = Render(measured, u"Ag8", 0);
    Rendered only = Render(fresh, u"Ag8", 0);
    // Two empty results would also compare equal, so the yardstick must have triangles.
    ASSERT_FALSE(only.indices.empty());
    EXPECT_EQ(after.xy, only.xy);
    EXPECT_EQ(after.indices, only.indices);
    EXPECT_FLOAT_EQ(vf_GetAdvance(fresh, &text), advance);
    vf_Destroy(measured);
    vf_Destroy(fresh);
}

// Fonts of one file share its face: every size measures in proportion, and a font outlives the others' end.
TEST(VectorFontEngineTest, FontsOfManySizesShareTheirFile) {
    V4CString text(u"Ag8");
    const std::uint32_t base = Font(u"Selvane Pro", 10);
    ASSERT_NE(base, 0u);
    const float advance = vf_GetAdvance(base, &text);
    std::vector<std::uint32_t> fonts;
    // All 400 fonts are alive together with the base font before any is destroyed.
    for (std::uint16_t size = 1; size <= 400; ++size) {
        fonts.push_back(Font(u"Selvane Pro", size));
        ASSERT_NE(fonts.back(), 0u) << size;
    }
    for (std::uint32_t font : fonts)
        vf_Destroy(font);
    // The base font must still measure and render after the others have gone.
    EXPECT_FLOAT_EQ(vf_GetAdvance(base, &text), advance);
    EXPECT_EQ(Render(base, u"Ag8", 0).result, 1);
    const std::uint32_t again = Font(u"Selvane Pro", 30);
    // Size 30 against size 10 gives three times the advance.
    EXPECT_NEAR(vf_GetAdvance(again, &text), 3 * advance, 1e-3);
    vf_Destroy(again);
    vf_Destroy(base);
    // The last user gone, the file opens anew.
    const std::uint32_t fresh = Font(u"Selvane Pro", 10);
    EXPECT_FLOAT_EQ(vf_GetAdvance(fresh, &text), advance);
    vf_Destroy(fresh);
}

TEST(VectorFontEngineTest, CallsAreLogged) {
    // The log outlives single tests, so calls made earlier in the same process must be cleared for
    // the exact comparison below.
    ClearVectorFontCallLog();
    V4CString face(u"Selvane Pro");
    SetDefaultFont(&face, 0);
    VfFamilyRecord* records = nullptr;
    vf_GetFontFamilyStructs(&records, 0x0409, nullptr);
    std::free(records);
    EXPECT_EQ(std::string(GetVectorFontCallLog()),
              "SetDefaultFont \"Selvane Pro\" 0\nvf_GetFontFamilyStructs 0x0409 -> 4\n");
}
