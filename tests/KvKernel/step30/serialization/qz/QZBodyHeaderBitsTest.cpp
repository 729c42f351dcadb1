// The first bits of real compressed bodies (from two independent writers' files in the corpus) read through the
// compressed readers' primitives, and written again by the test encoder.
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/step30/serialization/qz/KvQZRecordKind.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The geometry section of a corpus file, inflated.
std::vector<std::uint8_t> InflatedSection(const std::string& file, std::size_t offset, std::size_t size,
                                          std::size_t inflatedSize) {
    // A missing file gives no bytes, so it takes the same early return as one that is too short.
    // The empty result then fails the caller's size assertion.
    std::ifstream in(std::string(VORQ_FIXTURES) + "/corpus/" + file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < offset + size)
        return {};
    // The 64 spare bytes let a section that inflates to more than expected show up as a larger
    // size, instead of being cut to exactly the expected one.
    std::vector<std::uint8_t> out(inflatedSize + 64);
    // Zero-initialising leaves the allocator pointers null, which makes zlib use its own
    // allocator; inflateInit reads them.
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(bytes.data() + offset);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The whole input and an output buffer of sufficient size are set up, so a single Z_FINISH
    // call does the work without a loop.
    inflate(&z, Z_FINISH);
    // Trims the spare bytes away, so the vector's size is the count of bytes zlib produced, which
    // the caller compares with the table.
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// The fields of the body up to its first pole, as read.
struct BodyStart {
    // A flag that starts at 9 holds a value one bit cannot give, so a field left unread cannot
    // pass for a 0 or 1 from the stream.
    std::uint8_t hasBaseInformation = 9;
    std::uint8_t behaviour = 9;
    double tolerance = 0.0;
    std::uint32_t indexWidth = 9;
    std::uint32_t isoTotals[2] = {9, 9};
    std::uint8_t singleShell = 9;
    std::uint8_t singleFace = 9;
    std::uint32_t kind = 0;
    std::uint8_t orientation = 9;
    std::uint8_t hasLoops = 9;
    std::uint32_t degrees[2] = {};
    // Per direction: the count of distinct knots, then two entries: a repeat bit 0 with a 3-bit multiplicity, and
    // a repeat bit 1.
    std::uint32_t knotCount[2] = {};
    std::uint8_t firstRepeat[2] = {9, 9};
    std::uint32_t multiplicity[2] = {};
    std::uint8_t repeat[2] = {};
    std::uint8_t closed[2] = {9, 9};
    std::uint32_t poleWidths[2] = {};
    KvgVector3d pole;
    std::uint64_t toleranceEnd = 0; // bit after the tolerance
};

// Reads strictly in stored order and stops at the first failed read, leaving the later fields at
// their initial values. The fields have no separators, so one wrong width shifts everything after
// it.
bool ReadBodyStart(QZTestStream& in, BodyStart& s) {
    KvQZDeserialization& qz = in.qz;
    if (!qz.ReadBoolean(s.hasBaseInformation) || !qz.ReadCharacter(s.behaviour) || !qz.ReadDouble(s.tolerance))
        return false;
    s.toleranceEnd = in.Consumed();
    // The index width has to be read first: it is the bit count of both totals that follow. With
    // the expected width of 1, each total takes a single bit.
    if (!qz.ReadWidthPrefixedUnsigned(s.indexWidth) || !qz.ReadUnsignedBits(s.indexWidth, s.isoTotals[0]) ||
        !qz.ReadUnsignedBits(s.indexWidth, s.isoTotals[1]) || !qz.ReadBoolean(s.singleShell) ||
        !qz.ReadBoolean(s.singleFace) || !ReadQZRecordKind(qz, s.kind) || !qz.ReadBoolean(s.orientation) ||
        !qz.ReadBoolean(s.hasLoops) || !qz.ReadUnsignedBits(5, s.degrees[0]) || !qz.ReadUnsignedBits(5, s.degrees[1]))
        return false;
    // Handles just two distinct knots, the first with its own multiplicity and the second
    // repeating it. The 3-bit multiplicity suits the degree-3 bodies here; the degree-1 records in
    // the B-spline face tests use 2 bits. Other degrees or knot counts would misplace the bits
    // that follow.
    for (int d = 0; d < 2; ++d) {
        if (!qz.ReadUnsignedBits(16, s.knotCount[d]) || !qz.ReadBoolean(s.firstRepeat[d]) ||
            !qz.ReadUnsignedBits(3, s.multiplicity[d]) || !qz.ReadBoolean(s.repeat[d]))
            return false;
    }
    return qz.ReadBoolean(s.closed[0]) && qz.ReadBoolean(s.closed[1]) && qz.ReadUnsignedBits(20, s.poleWidths[0]) &&
           qz.ReadUnsignedBits(20, s.poleWidths[1]) && qz.ReadDouble(s.pole.x) && qz.ReadDouble(s.pole.y) &&
           qz.ReadDouble(s.pole.z);
}

// Mirrors ReadBodyStart field by field, so a change of order or width in one must be made in the
// other. The put helpers take the value before the width, the reverse of ReadUnsignedBits.
// toleranceEnd is a position, not stored data, and is not written.
void PutBodyStart(PrcTestWriter& w, const BodyStart& s) {
    w.WriteBoolean(s.hasBaseInformation != 0);
    w.WriteCharacter(s.behaviour);
    w.WriteDouble(s.tolerance);
    PutQZWidthPrefixed(w, s.indexWidth);
    PutQZUnsigned(w, s.isoTotals[0], s.indexWidth);
    PutQZUnsigned(w, s.isoTotals[1], s.indexWidth);
    w.WriteBoolean(s.singleShell != 0);
    w.WriteBoolean(s.singleFace != 0);
    PutQZRecordKind(w, s.kind);
    w.WriteBoolean(s.orientation != 0);
    w.WriteBoolean(s.hasLoops != 0);
    PutQZUnsigned(w, s.degrees[0], 5);
    PutQZUnsigned(w, s.degrees[1], 5);
    for (int d = 0; d < 2; ++d) {
        PutQZUnsigned(w, s.knotCount[d], 16);
        w.WriteBoolean(s.firstRepeat[d] != 0);
        PutQZUnsigned(w, s.multiplicity[d], 3);
        w.WriteBoolean(s.repeat[d] != 0);
    }
    w.WriteBoolean(s.closed[0] != 0);
    w.WriteBoolean(s.closed[1] != 0);
    PutQZUnsigned(w, s.poleWidths[0], 20);
    PutQZUnsigned(w, s.poleWidths[1], 20);
    w.WriteDouble(s.pole.x);
    w.WriteDouble(s.pole.y);
    w.WriteDouble(s.pole.z);
}

struct CorpusBody {
    const char* file;
    // Offset and size locate the compressed bytes within the file; inflated is the exact size they
    // must expand to.
    std::size_t offset, size, inflated;
    double tolerance;
    std::uint32_t toleranceBits;
    std::uint32_t poleWidths[2];
    KvgVector3d pole;
    // 0 leaves the end position unchecked for that body.
    std::uint64_t end; // bit after the pole
};

TEST(QZBodyHeaderBits, CorpusBodiesReadAndReencode) {
    const CorpusBody bodies[] = {
        {"asy_patches_compressed.prc",
         831,
         3677,
         7404,
         0.028346456,
         66,
         {12, 10},
         {15.834765997603247, 47.50429799280974, -31.669531995206487},
         461},
        {"prclib_groups_transforms.prc", 723, 216, 240, 0.0028346456, 67, {12, 12}, {0.0, 0.0, 0.0}, 0},
    };
    for (const CorpusBody& b : bodies) {
        const std::vector<std::uint8_t> section = InflatedSection(b.file, b.offset, b.size, b.inflated);
        ASSERT_EQ(section.size(), b.inflated) << b.file;
        QZTestStream in(section);
        std::uint32_t skipped = 0;
        // Passes over the 80 bits ahead of the body. Consumed() counts them too, hence the 80 in
        // the position checks below.
        ASSERT_TRUE(in.reader.ReadBits(32, skipped) && in.reader.ReadBits(32, skipped) &&
                    in.reader.ReadBits(16, skipped));
        BodyStart s;
        ASSERT_TRUE(ReadBodyStart(in, s)) << b.file;
        EXPECT_EQ(s.hasBaseInformation, 0u) << b.file;
        EXPECT_EQ(s.behaviour, 0u) << b.file;
        EXPECT_NEAR(s.tolerance, b.tolerance, 1e-9) << b.file;
        // 89 is the 80 skipped bits, 1 for the boolean and 8 for the character. For the first body
        // the tolerance takes 66 bits and ends at 89 + 66 = 155.
        EXPECT_EQ(s.toleranceEnd, 89u + b.toleranceBits) << b.file;
        EXPECT_EQ(s.indexWidth, 1u) << b.file;
        EXPECT_EQ(s.isoTotals[0], 0u) << b.file;
        EXPECT_EQ(s.isoTotals[1], 0u) << b.file;
        EXPECT_EQ(s.singleShell, 1u) << b.file;
        EXPECT_EQ(s.singleFace, 1u) << b.file;
        EXPECT_EQ(s.kind, std::uint32_t(kKvQZAnaBSplineSurfaceKind)) << b.file;
        EXPECT_EQ(s.orientation, 1u) << b.file;
        EXPECT_EQ(s.hasLoops, 0u) << b.file;
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(s.degrees[d], 3u) << b.file;
            EXPECT_EQ(s.knotCount[d], 2u) << b.file;
            EXPECT_EQ(s.firstRepeat[d], 0u) << b.file;
            // Multiplicity 4 at both knots gives 4 + 4 = 8, less the order 3 + 1, so 4 poles in
            // each direction.
            EXPECT_EQ(s.multiplicity[d], 4u) << b.file;
            EXPECT_EQ(s.repeat[d], 1u) << b.file;
            EXPECT_EQ(s.closed[d], 0u) << b.file;
            EXPECT_EQ(s.poleWidths[d], b.poleWidths[d]) << b.file;
        }
        EXPECT_EQ(s.pole, b.pole) << b.file;
        const std::uint64_t end = in.Consumed();
        if (b.end) {
            EXPECT_EQ(end, b.end) << b.file;
        }

        // The encoder, given the values, writes the same bits.
        PrcTestWriter writer;
        // Encodes the values just read, not the table's rounded ones: the tolerance is matched
        // only to within 1e-9, and a slightly different double could encode to other bits.
        PutBodyStart(writer, s);
        // Asserted before the contents so that both bit strings below cover equal lengths. For the
        // first body that is 461 - 80 = 381 bits.
        ASSERT_EQ(writer.GetBitCount(), end - 80) << b.file;
        // The writer starts at bit 0 while the body starts at bit 80 of the section, so the two
        // ranges differ by 80. Stopping at end - 80 keeps whatever fills the last byte out of the
        // comparison, as 381 bits end 5 bits into a byte.
        EXPECT_EQ(QZTestBitString(writer.Finish(), 0, end - 80), QZTestBitString(section, 80, end)) << b.file;
    }
}

} // namespace
