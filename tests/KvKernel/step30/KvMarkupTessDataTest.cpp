// The stored markup code stream: the check that empties what would draw from beyond the data, the bounding box,
// and the copy.
#include "KvKernel/step30/KvMarkupTessData.h"

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvMarkupTessCode.h"
#include "KvKernel/step30/KvMarkupTessParam.h"
#include "KvKernel/step30/KvStepSession.h"
#include "fonts/KvFontManager.h"

#include "support/BoxFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Code = KvMarkupTessCode;
constexpr std::uint32_t kMatrix = Code::kMatrix;
constexpr std::uint32_t kSingle = Code::kSingleWord;

// Words and floats go in as given, with no check here, so a test can build streams that contradict
// their own data. The texts are all the same "AB": the tests depend on how many there are and, for
// the box, on the measured size of that string.
KvHandleT<KvMarkupTessData> Make(const std::vector<std::uint32_t>& codes, const std::vector<float>& floats,
                                 int texts = 0) {
    KvHandleT<KvMarkupTessData> tess(new KvMarkupTessData());
    for (std::uint32_t w : codes)
        tess->GetCodes().Append(w);
    for (float f : floats)
        tess->GetCoordinates().Append(f);
    for (int i = 0; i < texts; ++i)
        tess->GetTexts().Append(KvString(u"AB"));
    return tess;
}

// The value 1.0 has no bearing on the check's outcome, which rests on how many floats there are.
std::vector<float> Floats(std::size_t n) {
    return std::vector<float>(n, 1.0f);
}

} // namespace

// A polyline or triangle code is followed by its float count, and a cursor moves through the
// floats as codes are walked. {0, 6, 0, 3} takes 6 floats and then asks for 3 more, so 8 are too
// few. Polylines count whole points: 7 means two points, which 6 floats can fill, while 9 means
// three points and fails with 8.
TEST(KvMarkupTessDataTest, CheckEmptiesStreamsThatDrawBeyondTheirData) {
    // The word after a block or matrix code is a switch, not a float count: 1 draws 3 floats for a
    // block's anchor or 16 for a matrix, and 0 draws none. {kSingle, 0, 9} fails because the 0 is
    // already the next code, a polyline of 9 floats; stepping over two words would leave just the
    // last word, which is never a code, and the stream would be kept.
    struct Case {
        const char* what;
        std::vector<std::uint32_t> codes;
        std::size_t floats;
        bool kept;
    } cases[] = {
        {"polyline within", {0, 6}, 6, true},
        {"polyline one float short", {0, 9}, 8, false},
        {"polyline whose odd floats are no point", {0, 7}, 6, true},
        {"second polyline past the cursor", {0, 6, 0, 3}, 8, false},
        {"triangles within", {Code::Make(2, 0), 9}, 9, true},
        {"triangles beyond", {Code::Make(2, 0), 18}, 9, false},
        {"polygon beyond", {Code::Make(16, 0), 9}, 6, false},
        {"point sets are not checked", {Code::Make(15, 0), 30}, 6, true},
        {"block with its anchor", {Code::Make(6, 0), 1}, 3, true},
        {"block without its anchor", {Code::Make(7, 0), 1}, 2, false},
        {"closing block needs nothing", {Code::Make(6, 0), 0}, 0, true},
        {"matrix with its 16 floats", {kMatrix, 1}, 16, true},
        {"matrix short of floats", {kMatrix, 1}, 15, false},
        {"colour without its packed word", {Code::Make(11, 2), 0}, 0, false},
        {"font without its second word", {Code::Make(13, 2), 0, 0}, 0, false},
        {"font with both words", {Code::Make(13, 2), 0, 0, 0}, 0, true},
        {"text within", {Code::Make(14, 1), 2, 0}, 2, true},
        {"text index equal to the text count", {Code::Make(14, 1), 2, 1}, 2, false},
        {"text with one float left", {Code::Make(14, 1), 2, 0}, 1, false},
        {"text without its index word", {Code::Make(14, 1), 2}, 2, false},
        {"single-word code takes one word", {kSingle, 0, 9}, 6, false},
        {"last word is never a code", {0, 0, kMatrix}, 0, true},
        {"other kinds pass their floats", {Code::Make(8, 0), 3, Code::Make(14, 1), 2, 0}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With exactly one text stored, index 0 is in range and index 1 is the first one out of
        // range.
        KvHandleT<KvMarkupTessData> tess = Make(c.codes, Floats(c.floats), 1);
        // The call returns true for an emptied stream as well, so the outcome has to be read from
        // the counts. Codes and coordinates are emptied together.
        EXPECT_TRUE(tess->CheckCodeStream());
        EXPECT_EQ(tess->GetCodes().GetCount(), c.kept ? c.codes.size() : 0u);
        EXPECT_EQ(tess->GetCoordinates().GetCount(), c.kept ? c.floats : 0u);
        // Texts stay in every case.
        EXPECT_EQ(tess->GetTexts().GetCount(), 1u);
    }
}

// Points enter the box as stored, even inside an open matrix, while a text enters through its
// matrix once that matrix is closed.
TEST(KvMarkupTessDataTest, BoundingBoxOfPointsAndClosedTexts) {
    // Texts are measured with the engine's boxes: "AB" at 10 points is 12 wide, ascent 8.
    KvFontHandle font;
    ASSERT_TRUE(LoadBoxFont(font));
    // The style sits from bit 24 and the size from bit 12. The parts are added, so a size of 4096
    // or more would carry into the style. The family has a word of its own in the code.
    const std::uint32_t fontWord = (std::uint32_t(font.style) << 24) + (std::uint32_t(font.size) << 12) + 1;
    const std::vector<std::uint32_t> fontCode = {Code::Make(13, 2), 0, std::uint32_t(font.family), fontWord};

    // Scale 2 and translation (10, 20, 30), row by row.
    const std::vector<float> scaleMove = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
    // The text's two floats follow the 16 of the matrix. They leave no trace in the expected box,
    // which uses the measured size: 12 x 8 scaled by 2 is 24 x 16, and from (10, 20, 30) that
    // reaches (34, 36, 30).
    std::vector<float> matrixThenText = scaleMove;
    matrixThenText.push_back(0.5f);
    matrixThenText.push_back(0.5f);

    // A result of 0 means a box was found and -1 that there is none; min and max are left blank in
    // the -1 rows because they are not compared.
    struct Case {
        const char* what;
        std::vector<std::uint32_t> codes;
        std::vector<float> floats;
        int result;
        KvgVector3d min, max;
    } cases[] = {
        {"points untransformed",
         {kMatrix, 1, 0, 6},
         [&] {
             std::vector<float> f = scaleMove;
             f.insert(f.end(), {1, 2, 3, -1, 5, 0});
             return f;
         }(),
         0,
         {-1, 2, 0},
         {1, 5, 3}},
        {"triangles and polygons",
         {Code::Make(2, 0), 9, Code::Make(16, 0), 3},
         {0, 0, 0, 4, 0, 0, 0, 3, 0, -2, -2, -2},
         0,
         {-2, -2, -2},
         {4, 3, 0}},
        {"a text closed by a matrix code", {}, matrixThenText, 0, {10, 20, 30}, {34, 36, 30}},
        {"a text never closed", {}, matrixThenText, -1, {}, {}},
        {"only a closing matrix code", {kMatrix, 0}, {1, 2, 3}, -1, {}, {}},
        {"no coordinates", {0, 3}, {}, -1, {}, {}},
        {"the no-box mark", {0, 3}, {-1e20f, 0, 0}, -1, {}, {}},
        // Point sets are not checked when read: the walk takes only the points that lie within the floats.
        {"point set beyond the floats", {Code::Make(15, 0), 30}, {1, 1, 1, 2, 2, 2, 3}, 0, {1, 1, 1}, {2, 2, 2}},
    };
    // The two text rows are filled in by position, so a row added above them in the table must
    // shift these indices too.
    cases[2].codes = fontCode;
    cases[2].codes.insert(cases[2].codes.end(), {kMatrix, 1, Code::Make(14, 1), 2, 0, kMatrix, 0, 0});
    // This stream differs from the previous one just by lacking the closing matrix pair, which is
    // what turns the result into -1.
    cases[3].codes = fontCode;
    cases[3].codes.insert(cases[3].codes.end(), {kMatrix, 1, Code::Make(14, 1), 2, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<KvMarkupTessData> tess = Make(c.codes, c.floats, 1);
        KvBoundingBox box;
        EXPECT_EQ(tess->ComputeBoundingBox(box), c.result);
        if (c.result == 0) {
            EXPECT_DOUBLE_EQ(box.min.x, c.min.x);
            EXPECT_DOUBLE_EQ(box.min.y, c.min.y);
            EXPECT_DOUBLE_EQ(box.min.z, c.min.z);
            EXPECT_DOUBLE_EQ(box.max.x, c.max.x);
            EXPECT_DOUBLE_EQ(box.max.y, c.max.y);
            EXPECT_DOUBLE_EQ(box.max.z, c.max.z);
        }
    }
    // The font families are shared by the whole process, so the one loaded above is dropped before
    // other tests run.
    KvFontManager::ClearFamilies();
}

TEST(KvMarkupTessDataTest, CloneCopiesTheStreamAndSharesTexts) {
    KvHandleT<KvMarkupTessData> tess = Make({0, 3}, {1, 2, 3}, 2);
    tess->SetLabel(KvString(u"label"));
    tess->SetBehaviour(0x18);
    // Clone reports success as 0 and hands the copy back through the pointer; the handle below
    // then keeps it alive for the checks.
    KvMarkupTessData* copy = nullptr;
    ASSERT_EQ(tess->Clone(&copy), 0u);
    KvHandleT<KvMarkupTessData> held(copy);
    EXPECT_EQ(copy->GetClassId(), 1000230u);
    EXPECT_TRUE(copy->IsKindOf(1000227) && copy->IsKindOf(1000040));
    EXPECT_EQ(copy->GetPRCType(), 176u);
    EXPECT_EQ(copy->GetCodes().GetCount(), 2u);
    // Different buffer addresses mean that a change to one stream's codes cannot reach the other.
    // The texts below are expected at the same address instead.
    EXPECT_NE(copy->GetCodes().GetData(), tess->GetCodes().GetData());
    EXPECT_EQ(copy->GetCoordinates().GetCount(), 3u);
    EXPECT_EQ(copy->GetTexts().GetCount(), 2u);
    EXPECT_EQ(copy->GetTexts()[0].GetText(), tess->GetTexts()[0].GetText());
    EXPECT_EQ(copy->GetLabel().GetText(), tess->GetLabel().GetText());
    EXPECT_EQ(copy->GetBehaviour(), 0x18);
}

TEST(KvMarkupTessDataTest, TessellateParameterRecord) {
    KvHandleT<KvMarkupTessParam> param(new KvMarkupTessParam());
    EXPECT_EQ(param->GetClassId(), 1000040u);
    EXPECT_EQ(param->GetPRCType(), 0u);
    // The text is wrapped in a string so that characters are compared; comparing the bare pointers
    // would test for a shared buffer.
    EXPECT_EQ(std::u16string(param->GetUnit().GetText()), u"mm");
    EXPECT_TRUE(param->GetMatrix().IsExactIdentity());
    EXPECT_TRUE(param->GetItems().IsEmpty());
}
