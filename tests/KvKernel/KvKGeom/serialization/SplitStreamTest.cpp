// The bit reader over data handed in pieces: every value must read the same wherever a refill cuts it.
#include "tests/support/CutStream.h"
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

// A short stream of every primitive kind; each step reads one value back and checks it.
struct Script {
    PrcTestWriter writer;
    std::vector<std::function<void(PrcTestReader&, const std::string&)>> steps;
    std::vector<std::uint64_t> ends; // bit position after each step

    void Bits(std::uint32_t value, std::uint32_t n) {
        writer.WriteBits(value, n);
        Add([value, n](PrcTestReader& r, const std::string& where) {
            std::uint32_t v = n == 0 ? value : ~value; // a read of no bits leaves the output alone
            ASSERT_TRUE(r.ReadBits(n, v)) << where;
            EXPECT_EQ(v, value) << where << " bits " << n;
        });
    }
    void Unsigned(std::uint32_t value) {
        writer.WriteUnsignedInteger(value);
        Add([value](PrcTestReader& r, const std::string& where) {
            std::uint32_t v = ~value;
            ASSERT_TRUE(r.ReadUnsignedInteger(v)) << where;
            EXPECT_EQ(v, value) << where;
        });
    }
    void Signed(std::int32_t value) {
        writer.WriteInteger(value);
        Add([value](PrcTestReader& r, const std::string& where) {
            std::int32_t v = ~value;
            ASSERT_TRUE(r.ReadInteger(v)) << where;
            EXPECT_EQ(v, value) << where;
        });
    }
    void Double(double value) {
        writer.WriteDouble(value);
        Add([value](PrcTestReader& r, const std::string& where) {
            double v = 0;
            ASSERT_TRUE(r.ReadDouble(v)) << where;
            EXPECT_EQ(std::memcmp(&v, &value, sizeof v), 0) << where << " " << value;
        });
    }
    // Doubles as bit patterns, each with its coding, read back as one run.
    void DoubleRun(const std::vector<std::pair<std::uint64_t, PrcDoubleOptions>>& values) {
        std::vector<std::uint64_t> expected;
        for (const auto& [bits, options] : values) {
            writer.WriteDoubleBits(bits, options);
            expected.push_back(bits);
        }
        Add([expected](PrcTestReader& r, const std::string& where) {
            std::vector<std::uint64_t> read;
            ASSERT_TRUE(r.ReadDoubles(static_cast<std::uint32_t>(expected.size()), [&](double d) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &d, sizeof bits);
                read.push_back(bits);
            })) << where;
            EXPECT_EQ(read, expected) << where;
        });
    }
    // UnsignedIntegers read back as one run; the value at wrappedAt is written as five groups (1, 0, 0, 0, 2),
    // whose fifth wraps to bit 0 and makes 3.
    void UnsignedRun(const std::vector<std::uint32_t>& values, std::size_t wrappedAt) {
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i == wrappedAt) {
                for (std::uint32_t group : {1u, 0u, 0u, 0u, 2u})
                    writer.WriteBits(0x100u | group, 9);
                writer.WriteBits(0, 1);
                expected.push_back(3);
            } else {
                writer.WriteUnsignedInteger(values[i]);
                expected.push_back(values[i]);
            }
        }
        Add([expected](PrcTestReader& r, const std::string& where) {
            std::vector<std::uint32_t> read;
            ASSERT_TRUE(r.ReadUnsignedIntegers(static_cast<std::uint32_t>(expected.size()), [&](std::uint32_t v) {
                read.push_back(v);
            })) << where;
            EXPECT_EQ(read, expected) << where;
        });
    }
    void Add(std::function<void(PrcTestReader&, const std::string&)> step) {
        steps.push_back(std::move(step));
        ends.push_back(writer.GetBitCount());
    }
};

// The script after a lead of `lead` bits, so that the cuts fall at every bit offset inside the values.
std::vector<std::uint8_t> BuildScript(std::uint32_t lead, Script& s) {
    s.Bits(lead ? (1u << lead) - 1u : 0u, lead);
    s.Bits(1, 1);
    s.Unsigned(0);
    s.Unsigned(300);
    s.Signed(-70000);
    s.Bits(0xDEADBEEF, 32);
    s.Double(0.0);
    s.Double(1.0);
    s.Double(-123.456789);
    s.Double(3.0e-300); // a rare exponent: one of the longest codes
    s.Unsigned(0xFFFFFFFFu);
    s.Bits(0x5A, 7);
    s.Double(0.1);
    s.Signed(5);
    s.Bits(0, 3);
    return s.writer.Finish();
}

PrcDoubleOptions Prefer(int code) {
    PrcDoubleOptions o;
    o.bytes = PrcDoubleOptions::Bytes::Prefer;
    o.preferredCode = code;
    return o;
}

// Runs of doubles and integers long enough for the readers' fast paths, after a lead of `lead` bits. The doubles
// hold every kind of coding, the longest (five literal bytes and a code 6) among them.
std::vector<std::uint8_t> BuildRunScript(std::uint32_t lead, Script& s) {
    PrcDoubleOptions literal;
    literal.bytes = PrcDoubleOptions::Bytes::Literal;
    const PrcDoubleOptions shortest;
    std::vector<std::pair<std::uint64_t, PrcDoubleOptions>> doubles = {
        {0x3ff0000000000000u, shortest}, // 1.0, a frequent value
        {0x0000000000000000u, shortest}, // 0.0, no sign bit
        {0xbfe0000000000000u, shortest}, // -0.5, a class without mantissa
        {0x3ff5123456789a07u, Prefer(6)}, {0x3ff5f5f5f5f5f5f5u, shortest}, {0x3ff5ab11223344abu, shortest},
        {0x3ff5123456787801u, Prefer(1)}, {0x3ff5123456789abcu, literal},  {0x7ff0123456789abcu, shortest},
        {0x01a0000000000001u, shortest}, // a rare exponent: one of the longest codes
        {0xfff8000000000123u, shortest},
    };
    std::mt19937_64 random(lead + 1);
    for (int i = 0; i < 12; ++i)
        doubles.push_back({random(), i % 3 == 0 ? literal : Prefer(static_cast<int>(random() % 7))});
    s.Bits(lead ? (1u << lead) - 1u : 0u, lead);
    s.DoubleRun(doubles);
    s.Unsigned(7);
    s.UnsignedRun({0, 1, 255, 256, 65535, 65536, 0xFFFFFF, 0x1000000, 0xFFFFFFFF, 0, 300, 70000, 5, 160801}, 9);
    s.DoubleRun({doubles.rbegin(), doubles.rbegin() + 8});
    s.Bits(5, 3);
    return s.writer.Finish();
}

void ReadScript(PrcTestReader& reader, const Script& s, std::uint64_t start, const std::string& where) {
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        s.steps[i](reader, where + " step " + std::to_string(i));
        ASSERT_EQ(reader.GetStream()->GetBitsConsumed() - start, s.ends[i]) << where << " step " << i;
    }
}

TEST(SplitStream, EveryValueReadsTheSameWhereverTwoOrThreePiecesAreCut) {
    for (std::uint32_t lead = 0; lead < 8; ++lead) {
        Script s;
        const std::vector<std::uint8_t> bytes = BuildScript(lead, s);
        ASSERT_LT(bytes.size(), 64u);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            for (std::size_t second = cut; second <= bytes.size(); second += 3) {
                const std::string where =
                    "lead " + std::to_string(lead) + " cuts " + std::to_string(cut) + "," + std::to_string(second);
                PrcTestReader reader(new CutStream(bytes, {cut, second}));
                ReadScript(reader, s, 0, where);
                if (testing::Test::HasFatalFailure())
                    return;
                // Only the zero padding of the last byte is left; a read past it fails.
                std::uint32_t v = 0;
                ASSERT_TRUE(reader.ReadBits(static_cast<std::uint32_t>(bytes.size() * 8 - s.ends.back()), v));
                EXPECT_EQ(v, 0u) << where;
                EXPECT_FALSE(reader.ReadBits(1, v)) << where;
            }
        }
    }
}

TEST(SplitStream, OneBytePiecesAndAPlainBufferAgree) {
    for (std::uint32_t lead = 0; lead < 8; ++lead) {
        Script s;
        const std::vector<std::uint8_t> bytes = BuildScript(lead, s);
        std::vector<std::size_t> cuts;
        for (std::size_t i = 1; i < bytes.size(); ++i)
            cuts.push_back(i);
        PrcTestReader pieces(new CutStream(bytes, cuts));
        ReadScript(pieces, s, 0, "one-byte pieces, lead " + std::to_string(lead));
        PrcBufferReader plain(bytes);
        ReadScript(plain.reader, s, 0, "plain buffer, lead " + std::to_string(lead));
        EXPECT_TRUE(plain.reader.GetStream()->IsAtEnd());
        EXPECT_EQ(plain.reader.GetStream()->GetBufferedBits(), bytes.size() * 8 - s.ends.back());
    }
}

TEST(SplitStream, RunsReadTheSameWhereverAPieceEnds) {
    // One cut at every byte, then a second one a few bytes on: a short piece leaves fewer than 64 bits to the
    // fast paths, and a value may start in one piece and end two pieces later.
    for (std::uint32_t lead = 0; lead < 8; ++lead) {
        Script s;
        const std::vector<std::uint8_t> bytes = BuildRunScript(lead, s);
        ASSERT_GT(bytes.size(), 200u);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            for (std::size_t gap : {1, 5, 9}) {
                const std::string where =
                    "lead " + std::to_string(lead) + " cuts " + std::to_string(cut) + "+" + std::to_string(gap);
                PrcTestReader reader(new CutStream(bytes, {cut, cut + gap}));
                ReadScript(reader, s, 0, where);
                if (testing::Test::HasFatalFailure())
                    return;
            }
        }
        PrcBufferReader plain(bytes);
        ReadScript(plain.reader, s, 0, "plain buffer, lead " + std::to_string(lead));
        EXPECT_TRUE(plain.reader.GetStream()->IsAtEnd());
    }
}

TEST(SplitStream, WideReadsAtEveryOffsetOfARandomStream) {
    // Reads of random widths over a few hundred bytes, against the bits taken one at a time.
    std::mt19937 random(64);
    std::vector<std::uint8_t> bytes(300);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    auto bitAt = [&](std::uint64_t i) { return (bytes[i / 8] >> (7 - i % 8)) & 1u; };
    for (int round = 0; round < 50; ++round) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = random() % 20; at < bytes.size(); at += 1 + random() % 40)
            cuts.push_back(at);
        PrcTestReader reader(new CutStream(bytes, cuts));
        std::uint64_t at = 0;
        while (at + 32 <= bytes.size() * 8) {
            const std::uint32_t n = random() % 33;
            std::uint32_t expected = 0;
            for (std::uint32_t i = 0; i < n; ++i)
                expected = (expected << 1) | bitAt(at + i);
            std::uint32_t v = 0;
            ASSERT_TRUE(reader.ReadBits(n, v)) << at;
            if (n > 0) {
                ASSERT_EQ(v, expected) << "round " << round << " at " << at << " n " << n;
            }
            at += n;
            ASSERT_EQ(reader.GetStream()->GetBitsConsumed(), at);
        }
    }
}

} // namespace

// Fields of every width from 0 to 32, then runs of one width (single bits, bytes, words) with fields of no bits
// among them, after a lead of `lead` bits; the values are random within their widths.
struct FieldScript {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> widths;
    std::vector<std::uint32_t> values;
    std::vector<std::uint64_t> ends; // bit position after each field
};

FieldScript BuildFieldScript(std::uint32_t lead) {
    FieldScript s;
    for (std::uint32_t w = 0; w <= 32; ++w)
        s.widths.push_back(w);
    for (std::uint32_t w : {1u, 8u, 32u, 16u, 1u}) {
        for (int k = 0; k < 19; ++k)
            s.widths.push_back(k % 7 == 3 ? 0 : w);
    }
    std::mt19937 random(lead + 11);
    PrcTestWriter writer;
    writer.WriteBits(lead ? (1u << lead) - 1u : 0u, lead);
    for (std::uint32_t w : s.widths) {
        const std::uint32_t value = w == 0 ? 0 : static_cast<std::uint32_t>(random()) >> (32 - w);
        writer.WriteBits(value, w);
        s.values.push_back(value);
        s.ends.push_back(writer.GetBitCount());
    }
    s.bytes = writer.Finish();
    return s;
}

// A field run against the same fields read one at a time: the values stored, the answer, the bits consumed and
// the status, on two readers over the same data.
struct FieldRead {
    bool ok = false;
    std::vector<std::uint32_t> values;
    std::uint64_t consumed = 0;
    std::uint32_t status = 0;
};

FieldRead ReadFieldRun(PrcTestReader& reader, const std::vector<std::uint32_t>& widths, std::uint32_t lead) {
    FieldRead r;
    std::uint32_t skipped = 0;
    if (!reader.ReadBits(lead, skipped))
        return r;
    r.ok = reader.ReadFields(
        static_cast<std::uint32_t>(widths.size()), [&](std::uint32_t i) { return widths[i]; },
        [&](std::uint32_t i, std::uint32_t w, std::uint32_t bits) {
            EXPECT_EQ(i, r.values.size());
            EXPECT_EQ(w, widths[i]);
            r.values.push_back(bits);
        },
        [&](std::uint32_t i, std::uint32_t w) {
            EXPECT_EQ(i, r.values.size());
            std::uint32_t v = 0;
            if (!reader.ReadBits(w, v))
                return false;
            r.values.push_back(v);
            return true;
        });
    r.consumed = reader.GetStream()->GetBitsConsumed();
    r.status = reader.GetStatus();
    return r;
}

FieldRead ReadFieldsOneByOne(PrcTestReader& reader, const std::vector<std::uint32_t>& widths, std::uint32_t lead) {
    FieldRead r;
    std::uint32_t skipped = 0;
    if (!reader.ReadBits(lead, skipped))
        return r;
    r.ok = true;
    for (std::uint32_t w : widths) {
        std::uint32_t v = 0;
        if (w == KvgDeserialization::kEndFields || !reader.ReadBits(w, v)) {
            r.ok = false;
            break;
        }
        r.values.push_back(v);
    }
    r.consumed = reader.GetStream()->GetBitsConsumed();
    r.status = reader.GetStatus();
    return r;
}

void ExpectSameRead(const FieldRead& run, const FieldRead& single, const std::string& where) {
    EXPECT_EQ(run.ok, single.ok) << where;
    EXPECT_EQ(run.values, single.values) << where;
    EXPECT_EQ(run.consumed, single.consumed) << where;
    EXPECT_EQ(run.status, single.status) << where;
}

TEST(SplitStream, FieldRunsReadTheSameWhereverAPieceEnds) {
    // A cut at every byte and a second a few bytes on (pieces shorter than a word, fields across two refills),
    // at every bit offset of the lead.
    for (std::uint32_t lead = 0; lead < 8; ++lead) {
        const FieldScript s = BuildFieldScript(lead);
        ASSERT_GT(s.bytes.size(), 150u);
        for (std::size_t cut = 0; cut <= s.bytes.size(); ++cut) {
            for (std::size_t gap : {1, 5, 9}) {
                const std::string where =
                    "lead " + std::to_string(lead) + " cuts " + std::to_string(cut) + "+" + std::to_string(gap);
                PrcTestReader reader(new CutStream(s.bytes, {cut, cut + gap}));
                const FieldRead r = ReadFieldRun(reader, s.widths, lead);
                ASSERT_TRUE(r.ok) << where;
                ASSERT_EQ(r.values, s.values) << where;
                ASSERT_EQ(r.consumed, s.ends.back()) << where;
            }
        }
        PrcBufferReader plain(s.bytes);
        const FieldRead r = ReadFieldRun(plain.reader, s.widths, lead);
        EXPECT_TRUE(r.ok && r.values == s.values && r.consumed == s.ends.back()) << "plain buffer, lead " << lead;
    }
}

TEST(SplitStream, FieldRunsFailWhereTheOneValueReadsFail) {
    // The data ends at every byte (a plain buffer, and pieces whose refills run out), or the end mark stops the
    // run: the answer, the values stored, the bits consumed and the status are those of one read per field.
    for (std::uint32_t lead : {0u, 3u}) {
        const FieldScript s = BuildFieldScript(lead);
        for (std::size_t size = 0; size < s.bytes.size(); ++size) {
            const std::vector<std::uint8_t> bytes(s.bytes.begin(), s.bytes.begin() + size);
            const std::string where = "lead " + std::to_string(lead) + " size " + std::to_string(size);
            PrcBufferReader plainRun(bytes), plainSingle(bytes);
            ExpectSameRead(ReadFieldRun(plainRun.reader, s.widths, lead),
                           ReadFieldsOneByOne(plainSingle.reader, s.widths, lead), where + " plain");
            const std::vector<std::size_t> cuts = {size / 2, size / 2 + 3};
            PrcTestReader piecesRun(new CutStream(bytes, cuts)), piecesSingle(new CutStream(bytes, cuts));
            ExpectSameRead(ReadFieldRun(piecesRun, s.widths, lead), ReadFieldsOneByOne(piecesSingle, s.widths, lead),
                           where + " pieces");
        }
        for (std::size_t stop : {std::size_t(0), std::size_t(31), std::size_t(60), s.widths.size() - 1}) {
            std::vector<std::uint32_t> widths = s.widths;
            widths[stop] = KvgDeserialization::kEndFields;
            PrcBufferReader run(s.bytes), single(s.bytes);
            const FieldRead r = ReadFieldRun(run.reader, widths, lead);
            ExpectSameRead(r, ReadFieldsOneByOne(single.reader, widths, lead), "end mark at " + std::to_string(stop));
            EXPECT_EQ(r.values.size(), stop);
        }
    }
}
