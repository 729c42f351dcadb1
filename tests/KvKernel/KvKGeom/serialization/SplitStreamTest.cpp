// The bit reader over data handed in pieces: every value must read the same wherever a refill cuts it.
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

// A refillable stream that hands its bytes on in pieces of given sizes, each copied over the previous one
// into one buffer (as the block reader reuses its inflate output).
class PieceStream : public KvDeserializationStream {
public:
    PieceStream(std::vector<std::uint8_t> bytes, std::vector<std::size_t> cuts)
        : m_bytes(std::move(bytes)), m_cuts(std::move(cuts)) {
        m_cuts.push_back(m_bytes.size());
    }
    bool CanRefill() override { return true; }
    bool ReadNextBlock() override {
        ClearBuffer();
        std::size_t from = 0, to = 0;
        while (from == to) { // empty pieces are passed over
            if (m_piece >= m_cuts.size())
                return false;
            from = m_piece == 0 ? 0 : m_cuts[m_piece - 1];
            to = m_cuts[m_piece++];
        }
        m_buffer.assign(m_bytes.begin() + from, m_bytes.begin() + to);
        SetBuffer(m_buffer.data(), static_cast<std::uint32_t>(m_buffer.size()));
        return true;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::size_t> m_cuts; // piece ends, ascending
    std::size_t m_piece = 0;
    std::vector<std::uint8_t> m_buffer;
};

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
                PrcTestReader reader(new PieceStream(bytes, {cut, second}));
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
        PrcTestReader pieces(new PieceStream(bytes, cuts));
        ReadScript(pieces, s, 0, "one-byte pieces, lead " + std::to_string(lead));
        PrcBufferReader plain(bytes);
        ReadScript(plain.reader, s, 0, "plain buffer, lead " + std::to_string(lead));
        EXPECT_TRUE(plain.reader.GetStream()->IsAtEnd());
        EXPECT_EQ(plain.reader.GetStream()->GetBufferedBits(), bytes.size() * 8 - s.ends.back());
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
        PrcTestReader reader(new PieceStream(bytes, cuts));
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
