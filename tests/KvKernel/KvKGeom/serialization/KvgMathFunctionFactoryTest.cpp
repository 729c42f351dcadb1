// Math functions read from PRC records by type code: every class, the family check, code 0, codes read past by
// the schema, and nesting that a file cannot drive deeper than the bound.
#include "KvKernel/KvKGeom/serialization/KvgMathFunctionFactory.h"
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"
#include "support/KernelErrorRecorder.h"
#include "support/PrcTestReader.h"
#include "support/PrcTestWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A reader whose schema has no entry for the records' own types (so their hooks read nothing) and reads past the
// unknown codes it is told of.
class SchemaReader : public PrcTestReader {
public:
    using PrcTestReader::PrcTestReader;
    bool ReadSchemaExtension(std::uint32_t) override { return true; }
    // Notes each code it is asked about before answering and takes no bits from the stream. A test
    // can then check which codes reached the schema, and how often.
    bool ReadUnknownBySchema(std::uint32_t code) override {
        unknown.push_back(code);
        return code == readable;
    }
    std::vector<std::uint32_t> unknown;
    std::uint32_t readable = 0;
};

// Keeps the record's bytes together with the reader over them. Members are initialised in the
// order they are declared, so bytes must stay above reader: the stream is built from bytes.data()
// and bytes.size().
struct Input {
    explicit Input(std::vector<std::uint8_t> data)
        : bytes(std::move(data)),
          reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {}
    std::vector<std::uint8_t> bytes;
    SchemaReader reader;
};

// Writes the type code, the number of coefficients, then the coefficients from the constant term
// upwards: {1, -2, 0.5} is 1 - 2x + 0.5x², which is -1 at x = 2.
void WritePolynom(PrcTestWriter& w, std::vector<double> c) {
    w.WriteUnsignedInteger(902);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(c.size()));
    for (double x : c)
        w.WriteDouble(x);
}

// Unlike the polynomial, this record has no count: twelve doubles follow the code, the matrix
// before the translation.
void WriteLinear(PrcTestWriter& w, const double m[9], const double t[3]) {
    w.WriteUnsignedInteger(911);
    for (int i = 0; i < 9; ++i)
        w.WriteDouble(m[i]);
    for (int i = 0; i < 3; ++i)
        w.WriteDouble(t[i]);
}

// Writes one record, reads it back and passes ownership of the result to the caller. The bytes and
// the reader end with this call, so the function returned has to live without them. The pointer is
// wrapped even when the read fails, so tests can check that a failure hands out nothing.
std::unique_ptr<KvgCountedObjectWithType> Read(const std::function<void(PrcTestWriter&)>& write, std::uint32_t family,
                                               bool& ok) {
    PrcTestWriter w;
    write(w);
    Input in(w.Finish());
    KvgCountedObjectWithType* out = nullptr;
    ok = ReadMathFunction(in.reader, family, out);
    return std::unique_ptr<KvgCountedObjectWithType>(out);
}

// The cast is unchecked: pass only functions of one variable. The check is an EXPECT because an
// ASSERT needs a function returning void; if evaluation fails, the test is marked failed and goes
// on.
double At(const KvgCountedObjectWithType& f, double x) {
    double y = 0.0;
    EXPECT_EQ(static_cast<const KvgMathFunction1d&>(f).Evaluate(x, y), kKvOk);
    return y;
}

TEST(MathFunctionFactory, ReadsEveryFunctionOfOneVariable) {
    struct Row {
        std::string name;
        std::function<void(PrcTestWriter&)> write;
        std::uint32_t classId;
        double x;
        double y;
    };
    const std::vector<Row> rows = {
        {"polynomial",
         [](PrcTestWriter& w) {
             WritePolynom(w, {1.0, -2.0, 0.5});
         },
         14501, 2.0, 1.0 - 4.0 + 2.0},
        {"trigonometric",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(903);
             // The phase is subtracted inside the cosine: at x = 0.25 the angle is 3 * 0.25 - 0.5
             // = 0.25, and the value 2 cos(0.25) + 1, about 2.938.
             for (double v : {2.0, 0.5, 3.0, 1.0}) // amplitude, phase, frequency, offset
                 w.WriteDouble(v);
         },
         14502, 0.25, 2.0 * std::cos(3.0 * 0.25 - 0.5) + 1.0},
        {"fraction",
         [](PrcTestWriter& w) {
             // The numerator comes first, then the denominator, each a whole record with its own
             // type code: x / (1 + x²) is 2/5 at x = 2.
             w.WriteUnsignedInteger(904);
             WritePolynom(w, {0.0, 1.0});
             WritePolynom(w, {1.0, 0.0, 1.0});
         },
         14503, 2.0, 2.0 / 5.0},
        {"combination",
         [](PrcTestWriter& w) {
             // After the count, each term is a weight followed by its function's record: 3 * x - 1
             // * 1 is 5 at x = 2.
             w.WriteUnsignedInteger(906);
             w.WriteUnsignedInteger(2);
             w.WriteDouble(3.0);
             WritePolynom(w, {0.0, 1.0});
             w.WriteDouble(-1.0);
             WritePolynom(w, {1.0});
         },
         14504, 2.0, 3.0 * 2.0 - 1.0},
    };
    for (const Row& row : rows) {
        bool ok = false;
        const auto f = Read(row.write, kKvgMathFunction1dFamily, ok);
        ASSERT_TRUE(ok) << row.name;
        ASSERT_NE(f, nullptr) << row.name;
        EXPECT_EQ(f->GetClassId(), row.classId) << row.name;
        EXPECT_NEAR(At(*f, row.x), row.y, 1e-12) << row.name;
    }
    // The arc tangent of a cosine reads its five numbers in order: a different fourth one changes the value.
    const auto arctan = [](double d) {
        // d is captured by value because the returned writer is called after arctan has ended.
        return [d](PrcTestWriter& w) {
            w.WriteUnsignedInteger(905);
            for (double v : {1.0, 0.5, 2.0, d, 7.0})
                w.WriteDouble(v);
        };
    };
    bool ok1 = false;
    bool ok2 = false;
    const auto f1 = Read(arctan(0.0), kKvgAnyMathFunction, ok1);
    const auto f2 = Read(arctan(1.0), kKvgAnyMathFunction, ok2);
    ASSERT_TRUE(ok1 && ok2 && f1 && f2);
    EXPECT_EQ(f1->GetClassId(), 14505u);
    EXPECT_NE(At(*f1, 0.3), At(*f2, 0.3));
}

TEST(MathFunctionFactory, ReadsTheFunctionsOfSpace) {
    // A quarter turn about z that also doubles z. The x axis goes to (0, 1, 0), and adding t gives
    // (1, 3, 3). Taking the nine numbers in the other order would give (0, -1, 0) and so (1, 1,
    // 3), so the check tells the two layouts apart.
    const double m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 2};
    const double t[3] = {1, 2, 3};
    bool ok = false;
    auto f = Read([&](PrcTestWriter& w) { WriteLinear(w, m, t); }, kKvgLinearMathFunction3dFamily, ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(f, nullptr);
    KvgVector3d image;
    ASSERT_EQ(static_cast<KvgMathFunction3d&>(*f).Evaluate(KvgVector3d{1, 0, 0}, image), kKvOk);
    // (m0, m1, m2) is the image of the x axis.
    EXPECT_EQ(image, (KvgVector3d{1.0, 3.0, 3.0}));

    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double zero[3] = {0, 0, 0};
    // The record is two complete linear transforms, each with its own code, then two doubles and
    // three integers. The expected image uses the wrap factor but neither the second double nor
    // the integers.
    f = Read(
        [&](PrcTestWriter& w) {
            w.WriteUnsignedInteger(912);
            WriteLinear(w, id, zero);
            WriteLinear(w, id, t);
            w.WriteDouble(0.5); // wrap factor
            w.WriteDouble(9.0);
            for (int i = 0; i < 3; ++i)
                w.WriteInteger(70000 + i);
        },
        kKvgMathFunction3dFamily, ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetClassId(), 14552u);
    // x acts as a radius and y times the wrap factor as an angle: 2 at 0.5 * pi gives (0, 2, 0),
    // and the second transform then shifts it to (1, 4, 3). The order matters, since shifting by t
    // before the wrap would make the radius 3.
    ASSERT_EQ(static_cast<KvgMathFunction3d&>(*f).Evaluate(KvgVector3d{2.0, M_PI, 0.0}, image), kKvOk);
    EXPECT_NEAR(image.x, 2.0 * std::cos(0.5 * M_PI) + 1.0, 1e-12);
    EXPECT_NEAR(image.y, 2.0 * std::sin(0.5 * M_PI) + 2.0, 1e-12);
    EXPECT_NEAR(image.z, 3.0, 1e-12);

    // A non-linear transform holds linear parts only.
    f = Read(
        [&](PrcTestWriter& w) {
            // The first part is good, so the read fails with one part already built; that part
            // must not be handed out.
            w.WriteUnsignedInteger(912);
            WriteLinear(w, id, zero);
            w.WriteUnsignedInteger(912);
        },
        kKvgMathFunction3dFamily, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(f, nullptr);
}

TEST(MathFunctionFactory, CodesOutsideTheFamilyOrTheTable) {
    KernelErrorRecorder errors;
    bool ok = false;
    // Code 0 stands for no function, which is a success with a null result. A caller therefore has
    // to test the pointer as well as the answer.
    auto f = Read([](PrcTestWriter& w) { w.WriteUnsignedInteger(0); }, kKvgMathFunction1dFamily, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(errors.GetCodes().empty());

    // The fraction itself is complete, so only the family can refuse it, and it must report
    // exactly one error.
    f = Read(
        [](PrcTestWriter& w) {
            w.WriteUnsignedInteger(904);
            WritePolynom(w, {1.0});
            WritePolynom(w, {1.0});
        },
        kKvgMathFunction3dFamily, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(f, nullptr);
    ASSERT_EQ(errors.GetCodes().size(), 1u);
    EXPECT_EQ(errors.GetCodes()[0], kKvSevere);

    // An unknown code goes to the schema: read past when it has an entry, a failure when not.
    for (const bool readable : {true, false}) {
        // Drops the errors of the checks above and of the previous pass, so that the last check of
        // the loop sees this read alone.
        errors.Clear();
        PrcTestWriter w;
        w.WriteUnsignedInteger(907);
        Input in(w.Finish());
        in.reader.readable = readable ? 907 : 0;
        KvgCountedObjectWithType* out = nullptr;
        EXPECT_EQ(ReadMathFunction(in.reader, kKvgAnyMathFunction, out), readable);
        EXPECT_EQ(out, nullptr);
        // The schema is asked once in both passes; only its answer decides between success and
        // failure.
        EXPECT_EQ(in.reader.unknown, std::vector<std::uint32_t>{907});
        EXPECT_EQ(errors.GetCodes().empty(), readable);
    }
    // A cut record fails with nothing handed out.
    PrcTestWriter w;
    // The count promises a million coefficients, but the data ends right after it.
    w.WriteUnsignedInteger(902);
    w.WriteUnsignedInteger(1000000);
    Input in(w.Finish());
    KvgCountedObjectWithType* out = nullptr;
    EXPECT_FALSE(ReadMathFunction(in.reader, kKvgAnyMathFunction, out));
    EXPECT_EQ(out, nullptr);
}

TEST(MathFunctionFactory, NestingIsBounded) {
    // Fractions nested n deep, the innermost parts constant polynomials.
    const auto nested = [](int depth) {
        return [depth](PrcTestWriter& w) {
            // Each pass opens a fraction and writes its numerator, leaving the denominator to the
            // next pass; the last polynomial closes the chain. Depth counts that polynomial too:
            // depth 3 is 1 / (1 / 2) = 2. The value is 0.5 for an odd number of fractions and 2
            // for an even one.
            for (int i = 0; i < depth - 1; ++i) {
                w.WriteUnsignedInteger(904);
                WritePolynom(w, {1.0});
            }
            WritePolynom(w, {2.0});
        };
    };
    bool ok = false;
    auto f = Read(nested(static_cast<int>(KvgDeserialization::kMaxGeometryNesting)), kKvgMathFunction1dFamily, ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(At(*f, 0.0), 0.5); // 63 fractions of 1 over the next, around 2
    f = Read(nested(static_cast<int>(KvgDeserialization::kMaxGeometryNesting) + 1), kKvgMathFunction1dFamily, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(f, nullptr);
    // The writer loops, so this depth costs it only bytes. A reader that recursed through all the
    // levels before refusing could exhaust the call stack.
    f = Read(nested(100000), kKvgMathFunction1dFamily, ok);
    EXPECT_FALSE(ok);
}

} // namespace
