// The B-spline data of compressed face records read from streams the test encoder writes from the stored layout:
// the worked values, the format gates, closure, weights and the refused records.
#include "tests/support/KernelErrorRecorder.h"
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Reads the B-spline data alone from the bytes at the format version, the body tolerance set first.
struct ReadOutcome {
    bool read = false;
    std::uint32_t status = 0;
    KvQZAnaBSplineSurface record;
};

void ReadData(const std::vector<std::uint8_t>& bytes, std::uint32_t format, double tolerance, ReadOutcome& out) {
    QZTestStream in(bytes, format);
    in.context.GetVersionRecord().legacy = format;
    SetQZTolerances(tolerance);
    std::uint8_t orientation = 2;
    out.read = out.record.KvQZBSplineSurface::Read(in.qz, nullptr, nullptr, orientation);
    out.status = in.reader.GetStatus();
}

std::vector<std::uint8_t> Encode(const QZTestBSplineData& data, std::uint32_t format, double tolerance) {
    PrcTestWriter out;
    PutQZBSplineData(out, data, format, tolerance);
    return out.Finish();
}

// A degree-1 patch of nu x nv poles on a gently curved sheet, uniform knots.
QZTestBSplineData Patch(std::uint32_t nu, std::uint32_t nv) {
    QZTestBSplineData data;
    data.nPolesU = nu;
    data.nPolesV = nv;
    data.uMultiplicities.assign(nu, 1);
    data.uMultiplicities.front() = data.uMultiplicities.back() = 2;
    data.vMultiplicities.assign(nv, 1);
    data.vMultiplicities.front() = data.vMultiplicities.back() = 2;
    for (std::uint32_t i = 0; i < nu; ++i)
        for (std::uint32_t j = 0; j < nv; ++j)
            data.poles.push_back(KvgVector3d{double(i), double(j), 0.1 * double(i * j) + 0.05 * double(j * j)});
    return data;
}

TEST(QZBSplineFace, WorkedValues) {
    // Tolerance 0.005: the pole quantum is 0.001, and the border correction 1 011 of width 4 is -0.003.
    {
        PrcTestWriter out;
        PutQZUnsigned(out, 1, 5);
        PutQZUnsigned(out, 1, 5);
        for (int direction = 0; direction < 2; ++direction) {
            PutQZUnsigned(out, 2, 16);
            out.WriteBoolean(false);
            PutQZUnsigned(out, 2, 2);
            out.WriteBoolean(true);
        }
        out.WriteBoolean(false);
        out.WriteBoolean(false);
        PutQZUnsigned(out, 3, 20);
        PutQZUnsigned(out, 3, 20);
        WriteVector(out, 0.0, 0.0, 0.0);
        PutQZSignMagnitude(out, true, 3, 4);
        PutQZSignMagnitude(out, false, 0, 4);
        PutQZSignMagnitude(out, false, 0, 4);
        for (int k = 0; k < 3; ++k)
            PutQZSignMagnitude(out, false, 0, 4);
        PutQZUnsigned(out, 0, 2);
        out.WriteBoolean(true);
        out.WriteBoolean(true);
        out.WriteBoolean(false);
        ReadOutcome r;
        ReadData(out.Finish(), 6300, 0.005, r);
        ASSERT_TRUE(r.read);
        EXPECT_NEAR(r.record.poles[1].x, -0.003, 1e-15);
        EXPECT_NEAR(r.record.poles[3].x, -0.003, 1e-15);
        EXPECT_EQ(r.record.nPolesU, 2u);
        EXPECT_EQ(r.record.nPolesV, 2u);
    }
    struct KnotCase {
        const char* name;
        QZTestKnotScheme scheme;
        std::vector<double> knots;
    };
    const std::vector<KnotCase> knotCases = {
        {"end spans s0 = 0.5, s1 = 1.0",
         {QZTestKnotScheme::Form::EndSpans, 3, {0.5, 1.0}},
         {0.125, 0.25, 0.5, 0.75, 1.0}},
        {"end spans of 0 and -0.25 count from a full span",
         {QZTestKnotScheme::Form::EndSpans, 3, {0.0, -0.25}},
         {0.0, 0.25, 0.5, 0.75, 0.9375}},
        {"increments 1 and 2 of width 3", {QZTestKnotScheme::Form::Increments, 3, {0.25, 0.5}}, {0.0, 0.25, 0.75, 1.0}},
        {"increments as PRC Doubles from width 31",
         {QZTestKnotScheme::Form::Increments, 31, {0.1, 0.7}},
         {0.0, 0.1, 0.8, 1.0}},
        {"neither scheme keeps the uniform values",
         {QZTestKnotScheme::Form::Unchanged, 0, {}},
         {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}},
    };
    for (const KnotCase& c : knotCases) {
        SCOPED_TRACE(c.name);
        QZTestBSplineData data = Patch(std::uint32_t(c.knots.size()), 2);
        data.uKnots = c.scheme;
        ReadOutcome r;
        ReadData(Encode(data, 6300, 0.01), 6300, 0.01, r);
        ASSERT_TRUE(r.read);
        ASSERT_EQ(r.record.uKnots.GetCount(), c.knots.size());
        for (std::size_t k = 0; k < c.knots.size(); ++k)
            EXPECT_NEAR(r.record.uKnots[int(k)], c.knots[k], 1e-15) << k;
        EXPECT_EQ(r.record.vKnots.GetCount(), 2u);
    }
}

TEST(QZBSplineFace, PolesDecodeFromTheirPredictionAndCloseColumnsBeforeRows) {
    QZTestBSplineData data = Patch(4, 5);
    const double tolerance = 0.01;
    // Both closure bits: the last column, then the last row repeat the first; pole (nu - 1, nv - 1) ends as
    // pole (0, 0).
    data.closedU = data.closedV = true;
    ReadOutcome r;
    ReadData(Encode(data, 6300, tolerance), 6300, tolerance, r);
    ASSERT_TRUE(r.read);
    ASSERT_EQ(r.record.poles.GetCount(), 20u);
    for (std::uint32_t i = 0; i < 3; ++i)
        for (std::uint32_t j = 0; j < 4; ++j) {
            const KvgVector3d& got = r.record.poles[int(i * 5 + j)];
            const KvgVector3d& want = data.poles[i * 5 + j];
            EXPECT_NEAR(got.x, want.x, tolerance / 5);
            EXPECT_NEAR(got.y, want.y, tolerance / 5);
            EXPECT_NEAR(got.z, want.z, tolerance / 5);
        }
    const KvgVector3d& corner = r.record.poles[19];
    EXPECT_EQ(corner.x, r.record.poles[0].x);
    EXPECT_EQ(corner.y, r.record.poles[0].y);
    EXPECT_EQ(corner.z, r.record.poles[0].z);
    EXPECT_EQ(r.record.poles[4].y, r.record.poles[0].y);

    // The surface built from the record is never periodic and passes through its corner poles.
    const KvHandleT<KvFace> face(new KvFace);
    data.closedU = data.closedV = false;
    ReadOutcome plain;
    ReadData(Encode(data, 6300, tolerance), 6300, tolerance, plain);
    ASSERT_TRUE(plain.read);
    ASSERT_TRUE(plain.record.BuildSurface(face.Get()));
    ASSERT_NE(face->GetSurface(), nullptr);
    EXPECT_EQ(face->GetSurface()->GetClassId(), KvgBSplineSurface::kClassId);
    KvgVector3d point;
    ASSERT_EQ(face->GetSurface()->Evaluate(KvgVector2d{1.0, 1.0}, point), 0);
    EXPECT_NEAR(point.x, 3.0, tolerance / 5);
    EXPECT_NEAR(point.y, 4.0, tolerance / 5);
}

TEST(QZBSplineFace, FormatGatesAndWeights) {
    struct Case {
        const char* name;
        std::uint32_t format;
        bool rational;
        std::uint32_t weightWidth;
        bool read;
    };
    const std::vector<Case> cases = {
        {"3097: uniform knots, no weights, no closure bits", 3097, true, 10, true},
        {"5095: knots and weights, no closure bits", 5095, true, 10, true},
        {"5096: closure bits", 5096, true, 10, true},
        {"weight width 31 reads PRC Doubles", 6300, true, 31, true},
        {"weight width 32 fails", 6300, true, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZTestBSplineData data = Patch(3, 3);
        data.uKnots = {QZTestKnotScheme::Form::EndSpans, 3, {0.5, 0.5}};
        data.rational = c.rational;
        data.weightWidth = c.weightWidth;
        data.weightQuantum = 0.125;
        data.weights = {1.0, 0.5, 1.0, 0.75, 1.0, 0.75, 1.0, 0.5, 1.25};
        // Closed in u: from 5096 the last row of poles ends as the first; before, the bit is not stored.
        data.closedU = true;
        // The encoder leaves the knots and weights out below 3098, as the format does.
        ReadOutcome r;
        ReadData(Encode(data, c.format, 0.01), c.format, 0.01, r);
        ASSERT_EQ(r.read, c.read);
        if (!c.read) {
            EXPECT_EQ(r.status, 1u);
            continue;
        }
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(r.record.poles[6 + j].x == r.record.poles[j].x, c.format >= 5096) << j;
        if (c.format < 3098) {
            EXPECT_EQ(r.record.weights.GetCount(), 0u);
            EXPECT_EQ(r.record.uKnots[0], 0.0);
            EXPECT_EQ(r.record.uKnots[2], 1.0);
            continue;
        }
        EXPECT_NEAR(r.record.uKnots[0], 0.25, 1e-15);
        ASSERT_EQ(r.record.weights.GetCount(), 9u);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(r.record.weights[k], data.weights[std::size_t(k)]);
    }
}

// Bad records fail with status 1 at once: no large allocation, no read past the stream.
TEST(QZBSplineFace, RefusedRecords) {
    struct Case {
        const char* name;
        std::function<void(QZTestBSplineData&)> edit;
        std::function<void(PrcTestWriter&)> raw;
    };
    const auto header = [](PrcTestWriter& out, std::uint32_t du, std::uint32_t mult, std::uint32_t knots) {
        PutQZUnsigned(out, du, 5);
        PutQZUnsigned(out, 1, 5);
        PutQZUnsigned(out, knots, 16);
        out.WriteBoolean(false);
        PutQZUnsigned(out, mult, 5);
        for (std::uint32_t k = 1; k < knots; ++k)
            out.WriteBoolean(true);
        PutQZUnsigned(out, 2, 16);
        out.WriteBoolean(false);
        PutQZUnsigned(out, 2, 2);
        out.WriteBoolean(true);
        out.WriteBoolean(false);
        out.WriteBoolean(false);
    };
    const std::vector<Case> cases = {
        {"degree 31", nullptr,
         [](PrcTestWriter& out) {
             PutQZUnsigned(out, 31, 5);
             PutQZUnsigned(out, 1, 5);
             PutQZUnsigned(out, 2, 16);
         }},
        {"a first multiplicity flagged repeat", nullptr,
         [](PrcTestWriter& out) {
             PutQZUnsigned(out, 1, 5);
             PutQZUnsigned(out, 1, 5);
             PutQZUnsigned(out, 2, 16);
             out.WriteBoolean(true);
         }},
        {"one distinct knot", nullptr,
         [](PrcTestWriter& out) {
             PutQZUnsigned(out, 1, 5);
             PutQZUnsigned(out, 1, 5);
             PutQZUnsigned(out, 1, 16);
             out.WriteBoolean(false);
             PutQZUnsigned(out, 2, 2);
         }},
        {"multiplicities below the order wrap the pole count",
         [](QZTestBSplineData& d) {
             d.uMultiplicities = {1, 1};
         },
         nullptr},
        {"pole counts the stream cannot hold", nullptr,
         [header](PrcTestWriter& out) {
             // 60000 knots of multiplicity 30 at degree 16: some 1.8 million rows of poles in a few bytes.
             header(out, 16, 30, 60000);
             PutQZUnsigned(out, 0, 20);
             PutQZUnsigned(out, 0, 20);
         }},
        {"a border width of 32", [](QZTestBSplineData& d) { d.borderWidth = 32; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes;
        if (c.raw) {
            PrcTestWriter out;
            c.raw(out);
            bytes = out.Finish();
        } else {
            QZTestBSplineData data = Patch(3, 3);
            c.edit(data);
            PrcTestWriter out;
            try {
                PutQZBSplineData(out, data, 6300, 0.01);
            } catch (const std::exception&) {
                // The encoder stops where the record can no longer be written; what it wrote is enough.
            }
            bytes = out.Finish();
        }
        ReadOutcome r;
        ReadData(bytes, 6300, 0.01, r);
        EXPECT_FALSE(r.read);
        EXPECT_EQ(r.status, 1u);
        EXPECT_LE(r.record.poles.GetCount(), 9u);
    }
}

// The pole array holds at most 178,956,970 poles. A record at the bound passes the count check and is refused
// by the stream check (the stream cannot hold its poles); the nearest count above that both directions can
// reach, 1026 x 174422, is refused by the bound. Neither allocates.
TEST(QZBSplineFace, PoleCountBound) {
    // Degree-1 multiplicities whose sum less the order is the count: a first knot taking the remainder, then
    // knots of multiplicity 3 as repeats.
    const auto multiplicities = [](PrcTestWriter& out, std::uint32_t count) {
        const std::uint32_t sum = count + 2;
        const std::uint32_t first = sum % 3 == 0 ? 3 : sum % 3;
        const std::uint32_t threes = (sum - first) / 3;
        PutQZUnsigned(out, 1 + threes, 16);
        out.WriteBoolean(false);
        PutQZUnsigned(out, first, 2);
        for (std::uint32_t k = 0; k < threes; ++k) {
            const bool repeat = k > 0 || first == 3;
            out.WriteBoolean(repeat);
            if (!repeat)
                PutQZUnsigned(out, 3, 2);
        }
    };
    struct Case {
        std::uint32_t countU, countV;
        const char* refusedIn;
    };
    for (const Case& c :
         {Case{12470, 14351, "KvgDeserialization.cpp"}, Case{1026, 174422, "KvQZBSplineFaceRecords.cpp"}}) {
        SCOPED_TRACE(std::to_string(c.countU) + " x " + std::to_string(c.countV));
        PrcTestWriter out;
        PutQZUnsigned(out, 1, 5);
        PutQZUnsigned(out, 1, 5);
        multiplicities(out, c.countU);
        multiplicities(out, c.countV);
        out.WriteBoolean(false);
        out.WriteBoolean(false);
        PutQZUnsigned(out, 0, 20);
        PutQZUnsigned(out, 0, 20);
        KernelErrorRecorder errors;
        ReadOutcome r;
        ReadData(out.Finish(), 6300, 0.01, r);
        EXPECT_FALSE(r.read);
        EXPECT_EQ(r.status, 1u);
        EXPECT_EQ(r.record.poles.GetCount(), 0u);
        ASSERT_FALSE(errors.GetReports().empty());
        const std::u16string& file = errors.GetReports().front().sourceFile;
        const std::string name(c.refusedIn);
        ASSERT_GE(file.size(), name.size());
        EXPECT_EQ(std::string(file.end() - std::ptrdiff_t(name.size()), file.end()), name);
    }
}

} // namespace
