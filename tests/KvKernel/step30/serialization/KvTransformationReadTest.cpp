/*
 * Writes transformation bodies with PrcTestWriter, reads them back through
 * KvCartesianTransformation3d and KvGeneralTransformation3d, and compares the fields, error codes
 * and schema requests. BodyReader joins the two halves: it owns the finished bytes, hands them to
 * a deserialization stream and answers the schema extension as the test chooses. The cartesian
 * cases go through a table in which a behaviour byte decides which vectors follow. The failure
 * cases cut a body short or refuse the schema extension and check what remains in the object.
 * KernelErrorRecorder gathers codes over a whole test, so later blocks clear it first.
 */
#include "tests/support/KernelErrorRecorder.h"
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A reader over written bytes whose schema extension answers as told and records the types asked for.
class BodyReader : public PrcTestReader {
public:
    explicit BodyReader(std::vector<std::uint8_t> data, bool schemaAnswer = true)
        : PrcTestReader(new KvDeserializationStream()), m_bytes(std::move(data)), m_schemaAnswer(schemaAnswer) {
        // The parameter has already been moved into m_bytes here, so the address handed out is the
        // member's. It holds as long as the reader lives and m_bytes is not resized.
        GetStream()->SetBuffer(m_bytes.data(), static_cast<std::uint32_t>(m_bytes.size()));
    }
    [[nodiscard]] bool ReadSchemaExtension(std::uint32_t prcType) override {
        // Recorded before answering, so a refused request is listed too. Comparing the whole list
        // with a single number also proves that the extension was asked for exactly once.
        schemaTypes.push_back(prcType);
        return m_schemaAnswer;
    }
    std::uint64_t BitsLeft() const { return GetStream()->GetRemainingBitsBound(); }

    std::vector<std::uint32_t> schemaTypes;

private:
    std::vector<std::uint8_t> m_bytes;
    bool m_schemaAnswer;
};

// The tolerance of 1e-15 is a few rounding steps of a double near 1: enough for normalised axes,
// too tight to hide a wrong value.
void ExpectVector(const KvgVector3d& v, double x, double y, double z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-15) << what;
    EXPECT_NEAR(v.y, y, 1e-15) << what;
    EXPECT_NEAR(v.z, z, 1e-15) << what;
}

TEST(KvCartesianTransformationRead, Bodies) {
    struct Case {
        const char* name;
        std::function<void(PrcTestWriter&)> body;
        std::uint8_t behaviour;
        // Axes expected after the read, which can differ from those written: the reader brings
        // them to unit length and makes Y orthogonal to X.
        KvgVector3d origin, x, y, z, scales;
        bool identity, mirror;
    };
    const double r = 1.0 / std::sqrt(2.0);
    const Case cases[] = {
        {"behaviour 0",
         [](PrcTestWriter& w) { w.WriteCharacter(0); },
         0,
         {},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         {1, 1, 1},
         true,
         false},
        {"mirror alone reads nothing more",
         [](PrcTestWriter& w) { w.WriteCharacter(0x04); },
         0x04,
         {},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         {1, 1, 1},
         false,
         true},
        {"translation alone",
         [](PrcTestWriter& w) {
             w.WriteCharacter(0x01);
             WriteVector(w, 1, -2, 3.5);
         },
         0x01,
         {1, -2, 3.5},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         {1, 1, 1},
         false,
         false},
        {"rotation without translation, axes off unit length",
         [](PrcTestWriter& w) {
             // Only X and Y are in the body; Z is derived. (0,3,0) becomes (0,1,0), (-2,0,0)
             // becomes (-1,0,0), and their cross product gives (0,0,1).
             w.WriteCharacter(0x02);
             WriteVector(w, 0, 3, 0);
             WriteVector(w, -2, 0, 0);
         },
         0x02,
         {},
         {0, 1, 0},
         {-1, 0, 0},
         {0, 0, 1},
         {1, 1, 1},
         false,
         false},
        {"rotation with translation, Y not orthogonal",
         [](PrcTestWriter& w) {
             // Bits 0x01 and 0x02 together: the origin comes first, then X and Y. Taking the X
             // part out of (1,1,0) leaves (0,1,0).
             w.WriteCharacter(0x03);
             WriteVector(w, 4, 5, 6);
             WriteVector(w, 2, 0, 0);
             WriteVector(w, 1, 1, 0);
         },
         0x03,
         {4, 5, 6},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         {1, 1, 1},
         false,
         false},
        {"rotation about x by 45 degrees",
         [r](PrcTestWriter& w) {
             // Z = X x Y = (1,0,0) x (0,r,r) = (0,-r,r), so swapped factors would show up as a
             // wrong sign.
             w.WriteCharacter(0x02);
             WriteVector(w, 1, 0, 0);
             WriteVector(w, 0, r, r);
         },
         0x02,
         {},
         {1, 0, 0},
         {0, r, r},
         {0, -r, r},
         {1, 1, 1},
         false,
         false},
        {"uniform scale is one Double",
         [](PrcTestWriter& w) {
             w.WriteCharacter(0x08);
             w.WriteDouble(2.5);
         },
         0x08,
         {},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         {2.5, 2.5, 2.5},
         false,
         false},
        {"both scale bits read three scales",
         [](PrcTestWriter& w) {
             // 0x18 is 0x08 | 0x10. The three-scale form wins; reading a single Double instead
             // would leave two behind and miss the trailing character.
             w.WriteCharacter(0x18);
             WriteVector(w, 2, 3, 4);
         },
         0x18,
         {},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         {2, 3, 4},
         false,
         false},
        {"every field and an unknown bit kept",
         [](PrcTestWriter& w) {
             // 0x97 = 0x80 | 0x10 | 0x04 | 0x02 | 0x01. The bit 0x80 adds no data to the body but
             // must still come back from GetBehaviour. The order is origin, X, Y, scales.
             w.WriteCharacter(0x97);
             WriteVector(w, 1, 2, 3);
             WriteVector(w, 0, 1, 0);
             WriteVector(w, 0, 0, 1);
             WriteVector(w, 5, 6, 7);
         },
         0x97,
         {1, 2, 3},
         {0, 1, 0},
         {0, 0, 1},
         {1, 0, 0},
         {5, 6, 7},
         false,
         true},
    };
    for (const Case& c : cases) {
        PrcTestWriter w;
        c.body(w);
        w.WriteCharacter(0xA5); // what follows the body
        BodyReader reader(w.Finish());
        KvCartesianTransformation3d t;
        ASSERT_EQ(t.Read(reader), 1) << c.name;
        EXPECT_EQ(reader.schemaTypes, std::vector<std::uint32_t>{202}) << c.name;
        std::uint8_t next = 0;
        // Fields alone would not reveal a read that stopped early or ran on; the character after
        // the body does, since it must start at the very next bit.
        ASSERT_TRUE(reader.ReadCharacter(next)) << c.name;
        EXPECT_EQ(next, 0xA5) << c.name << ": the body was read exactly";
        EXPECT_EQ(t.GetBehaviour(), c.behaviour) << c.name;
        ExpectVector(t.GetPlacement().GetOrigin(), c.origin.x, c.origin.y, c.origin.z, c.name);
        ExpectVector(t.GetPlacement().GetXDirection(), c.x.x, c.x.y, c.x.z, c.name);
        ExpectVector(t.GetPlacement().GetYDirection(), c.y.x, c.y.y, c.y.z, c.name);
        ExpectVector(t.GetPlacement().GetZDirection(), c.z.x, c.z.y, c.z.z, c.name);
        ExpectVector(t.GetScales(), c.scales.x, c.scales.y, c.scales.z, c.name);
        const double tol = 1e-9;
        EXPECT_EQ(t.IsIdentity(tol, tol, tol), c.identity) << c.name;
        EXPECT_EQ(t.IsMirror(), c.mirror) << c.name;
        // The expected axes are right-handed in both mirrored cases, so the mirror is not visible
        // in the placement. It has to appear in the matrix, as a negative determinant.
        if (c.mirror) {
            KvMatrix m;
            t.GetMatrix(m);
            EXPECT_LT(m.Determinant(), 0.0) << c.name;
        }
    }
}

TEST(KvTransformationRead, FailuresKeepWhatWasRead) {
    KernelErrorRecorder errors;
    {
        // Cut after the origin: the behaviour and the origin stay, the failure is reported with -1.
        PrcTestWriter w;
        // 0x03 promises an origin and two axes, but only the origin follows, so the read runs out
        // of data at X.
        w.WriteCharacter(0x03);
        WriteVector(w, 7, 8, 9);
        BodyReader reader(w.Finish());
        KvCartesianTransformation3d t;
        EXPECT_EQ(t.Read(reader), 0);
        EXPECT_EQ(t.GetBehaviour(), 0x03);
        ExpectVector(t.GetPlacement().GetOrigin(), 7, 8, 9, "cut cartesian");
        EXPECT_NE(reader.GetStatus(), 0u);
        ASSERT_FALSE(errors.GetCodes().empty());
        EXPECT_EQ(errors.GetCodes().back(), kKvSevere);
    }
    {
        // A schema extension that fails fails the read with status 1.
        errors.Clear();
        PrcTestWriter w;
        // A zero behaviour byte is a complete body, which leaves the refused schema extension as
        // the only cause of failure.
        w.WriteCharacter(0x00);
        BodyReader reader(w.Finish(), false);
        KvCartesianTransformation3d t;
        EXPECT_EQ(t.Read(reader), 0);
        EXPECT_EQ(reader.GetStatus(), 1u);
        // The full list is compared: one failure must give one report, not a second one from a
        // caller further up.
        EXPECT_EQ(errors.GetCodes(), std::vector<KvStatus>{kKvSevere});
    }
    {
        // A general body cut after its fifth Double.
        errors.Clear();
        PrcTestWriter w;
        for (double v : {2.0, 3.0, 4.0, 5.0, 6.0})
            w.WriteDouble(v);
        std::vector<std::uint8_t> bytes = w.Finish();
        BodyReader reader(bytes);
        KvGeneralTransformation3d g;
        EXPECT_EQ(g.Read(reader), 0);
        // The five values land in elements 0 to 4 and the rest keep the identity, with ones at 5,
        // 10 and 15. Element 4 would be 0 there and now holds 6.
        const double expected[16] = {2, 3, 4, 5, 6, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(g.GetMatrixRef().GetData()[i], expected[i]) << i;
        // The schema extension is asked for only after the sixteen Doubles, so a cut body never
        // gets that far.
        EXPECT_TRUE(reader.schemaTypes.empty());
        ASSERT_FALSE(errors.GetCodes().empty());
        EXPECT_EQ(errors.GetCodes().back(), kKvSevere);
        EXPECT_NE(reader.GetStatus(), 0u);
    }
}

TEST(KvGeneralTransformationRead, SixteenDoublesInElementOrder) {
    PrcTestWriter w;
    // Four values make one column: the images of X, Y and Z, then the translation. Here that is a
    // quarter turn about Z with scale 2, moved by (1.5, -3, 1e-7).
    const double values[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1.5, -3, 1e-7, 1};
    for (double v : values)
        w.WriteDouble(v);
    BodyReader reader(w.Finish());
    KvGeneralTransformation3d g;
    ASSERT_EQ(g.Read(reader), 1);
    EXPECT_EQ(reader.schemaTypes, std::vector<std::uint32_t>{207});
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g.GetMatrixRef().GetData()[i], values[i]) << i;
    // X maps to the first column (0,2,0), and adding the translation gives (1.5, -1, 1e-7). Read
    // as rows, the same numbers would give y = -2.
    KvgVector3d p{1, 0, 0};
    g.TransformPoint(p, true);
    ExpectVector(p, 1.5, -1, 1e-7, "translated image of X");
    EXPECT_DOUBLE_EQ(g.GetScale(), 2.0);
}

} // namespace
