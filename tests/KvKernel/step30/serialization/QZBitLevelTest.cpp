// Bit arrays, Huffman tables, the control-bit sequence and the compressed readers' primitives, from bits written
// by hand or by the test writers, and the test encoder pinned on stored bit strings.
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestCoding.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/serialization/QZBitArray.h"
#include "KvKernel/step30/serialization/QZBitSequence.h"
#include "KvKernel/step30/serialization/THuffman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// The remainder of the bit count by 32 goes into lastWordBits, so 37 bits give two words and a 5,
// while 64 bits give two words and a 0. A 0 from here therefore goes with a last word that is
// filled to its end, or with an array that has no words.
QZBitArray ToBitArray(const QZTestBitArray& bits) {
    QZBitArray array;
    for (std::uint32_t w : bits.words)
        array.words.Append(w);
    array.lastWordBits = static_cast<std::uint32_t>(bits.bitCount % 32);
    return array;
}

// A table of the given entries {alphabet index, length, code}, written by hand.
QZTestBitArray HandTable(std::uint32_t alphabetBits, std::uint32_t entries, std::uint32_t width,
                         const std::vector<std::array<std::uint32_t, 3>>& list) {
    // The entry count takes one bit more than an alphabet index, because a full alphabet has
    // 2^alphabetBits entries: 64 entries of a 6-bit alphabet need 7 bits. The width written next
    // is the size of the length field, and the code itself then takes as many bits as its length
    // says. One entry {5, 1, 1} at width 1 makes 7 + 8 + 6 + 1 + 1 = 23 bits. The symbol count and
    // the symbols are not part of the table, so callers append them.
    QZTestBitArray bits;
    bits.PutBits(entries, alphabetBits + 1);
    bits.PutBits(width, 8);
    for (const auto& e : list) {
        bits.PutBits(e[0], alphabetBits);
        bits.PutBits(e[1], width);
        bits.PutBits(e[2], e[1]);
    }
    return bits;
}

// One row of the decoding table. The bits are held as a function, so they are built when the row
// is decoded, and the expected symbols are 32-bit so that results of the 8-bit and 16-bit decoders
// compare against the same type.
struct HuffmanCase {
    std::string name;
    std::int8_t alphabetBits;
    // Nonzero keeps a symbol as it was stored; zero maps the upper half of the alphabet to
    // negative values.
    std::uint8_t raw;
    std::function<QZTestBitArray()> bits;
    bool decodes;
    std::vector<std::int32_t> symbols; // expected, when it decodes
};

// T is the decoder's symbol type and has to hold alphabetBits bits, a choice left to the caller.
// Symbols are widened and handed over whatever the outcome, so after a failure the output may hold
// a partial result and should be read together with the returned flag.
template <class T> bool DecodeCase(const HuffmanCase& c, std::vector<std::int32_t>& out) {
    QZBitArray array = ToBitArray(c.bits());
    THuffman<T> huffman(c.alphabetBits, c.raw, array);
    const bool ok = huffman.Decode();
    for (T s : huffman.GetSymbols())
        out.push_back(s);
    return ok;
}

// The upper end is left out: Range(0, 64) gives the 64 values 0 to 63, and equal ends give an
// empty list.
std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> v;
    for (std::int64_t i = from; i < to; ++i)
        v.push_back(i);
    return v;
}

TEST(QZHuffman, DecodingCases) {
    const std::vector<HuffmanCase> cases = {
        {"6-bit two's complement: 0..63 read as 0..31 and -32..-1", 6, 0,
         [] { return EncodeQZTestHuffman(Range(0, 64), 6); }, true,
         [] {
             // With 6 bits the halfway point is 32, so 31 stays 31, 32 becomes 32 - 64 = -32 and
             // 63 becomes -1.
             std::vector<std::int32_t> v;
             for (int i = 0; i < 64; ++i)
                 v.push_back(i < 32 ? i : i - 64);
             return v;
         }()},
        {"8-bit raw: 200 stays the byte 200",
         8,
         1,
         [] {
             // 200 does not fit a signed byte, so the expected values go through the same cast and
             // compare as -56. What the row checks is that the eight bits survive unchanged.
             return EncodeQZTestHuffman({200, 7, 200}, 8);
         },
         true,
         {static_cast<std::int8_t>(200), 7, static_cast<std::int8_t>(200)}},
        {"single entry: every symbol is one bit",
         6,
         0,
         [] {
             // The lone code is the marker bit with no path after it, so four symbols are four 1
             // bits behind the 32-bit count.
             QZTestBitArray bits = HandTable(6, 1, 1, {{5, 1, 1}});
             bits.PutBits(4, 32);
             bits.PutBits(0xF, 4);
             return bits;
         },
         true,
         {5, 5, 5, 5}},
        {"single entry: its symbol is taken without the two's-complement mapping",
         6,
         0,
         [] {
             // Index 40 lies in the upper half of a 6-bit alphabet and would become 40 - 64 = -24
             // if it were mapped. Expecting 40 with raw 0 pins that the single-entry path skips
             // the mapping.
             QZTestBitArray bits = HandTable(6, 1, 1, {{40, 1, 1}});
             bits.PutBits(2, 32);
             bits.PutBits(3, 2);
             return bits;
         },
         true,
         {40, 40}},
        {"single entry: a zero bit in place of a symbol fails",
         6,
         0,
         [] {
             QZTestBitArray bits = HandTable(6, 1, 1, {{5, 1, 1}});
             bits.PutBits(3, 32);
             bits.PutBits(0x5, 3); // 1, 0, 1
             return bits;
         },
         false,
         {}},
        {"symbol count 0: an empty array after the table", 6, 0, [] { return EncodeQZTestHuffman({}, 6); }, true, {}},
        {"two symbols of 2-bit codes",
         2,
         1,
         [] {
             // The top bit of a code is the marker and the bits below it are the path: code 2 is
             // binary 10, marker then left, and code 3 is 11, marker then right. In the symbol
             // stream the marker comes first, and PutBits emits the lowest bit first, so symbol 1
             // is written as 0x1 in two bits and not as 0x2.
             QZTestBitArray bits = HandTable(2, 2, 2, {{1, 2, 2}, {3, 2, 3}}); // paths 0 and 1
             bits.PutBits(3, 32);
             bits.PutBits(0x1, 2); // 1 0 -> symbol 1
             bits.PutBits(0x3, 2); // 1 1 -> symbol 3
             bits.PutBits(0x1, 2);
             return bits;
         },
         true,
         {1, 3, 1}},
        {"a path into an absent child of a non-empty tree fails",
         2,
         1,
         [] {
             // Codes 4 and 5 are binary 100 and 101. Both paths start with 0, so the root has a
             // left child and no right one, and a first path bit of 1 has nowhere to go.
             QZTestBitArray bits = HandTable(2, 2, 3, {{1, 3, 4}, {3, 3, 5}}); // paths 00 and 01
             bits.PutBits(1, 32);
             bits.PutBits(0x3, 2); // marker, then 1: no right child
             return bits;
         },
         false,
         {}},
        {"a stream that ends inside a symbol fails",
         2,
         1,
         [] {
             // Three bits follow a count of 2, so the check of the count against the bits left
             // passes and the failure comes from inside the second symbol, after its marker and
             // before its path bit.
             QZTestBitArray bits = HandTable(2, 2, 2, {{1, 2, 2}, {3, 2, 3}});
             bits.PutBits(2, 32);
             bits.PutBits(0x1, 2);
             bits.PutBits(0x1, 1); // the marker of the second symbol, then the array ends
             return bits;
         },
         false,
         {}},
        {"a marker bit of 0 fails",
         2,
         1,
         [] {
             QZTestBitArray bits = HandTable(2, 2, 2, {{1, 2, 2}, {3, 2, 3}});
             bits.PutBits(1, 32);
             bits.PutBits(0x0, 2);
             return bits;
         },
         false,
         {}},
        {"an empty table: a path bit stores 0 and ends the stream",
         2,
         0,
         [] {
             // Three bits are written because a count of 3 is refused with fewer bits behind it.
             // The row pins that a table without entries still decodes successfully, to as many
             // zeros as the count asked for.
             QZTestBitArray bits = HandTable(2, 0, 1, {});
             bits.PutBits(3, 32);
             bits.PutBits(0x1, 3); // marker and one path bit; the count still needs a bit per symbol
             return bits;
         },
         true,
         {0, 0, 0}},
        {"a symbol count beyond the bits left is refused",
         6,
         0,
         [] {
             // Eight bits cannot hold 2^32 - 1 symbols of at least one bit, so the count is
             // refused even though the bits that follow are valid symbols.
             QZTestBitArray bits = HandTable(6, 1, 1, {{5, 1, 1}});
             bits.PutBits(0xFFFFFFFFu, 32);
             bits.PutBits(0xFF, 8);
             return bits;
         },
         false,
         {}},
    };
    for (const HuffmanCase& c : cases) {
        std::vector<std::int32_t> symbols;
        // Eight bits are the most that the int8 decoder can hold; a wider alphabet would need the
        // int16 one.
        const bool ok = c.alphabetBits > 8 ? DecodeCase<std::int16_t>(c, symbols) : DecodeCase<std::int8_t>(c, symbols);
        EXPECT_EQ(ok, c.decodes) << c.name;
        // Symbols are compared when the decode succeeded and was meant to. What a failing decode
        // leaves in its output is not pinned by this test.
        if (ok && c.decodes) {
            EXPECT_EQ(symbols, c.symbols) << c.name;
        }
    }
}

// Decodes by look-ups and by the bit walk, each on its own copy of the array, and expects the same outcome, the
// same symbols and the same cursor; answers the look-ups' outcome.
template <class T>
bool DecodesAsTheWalk(std::int8_t alphabetBits, std::uint8_t raw, const QZBitArray& array, const std::string& name,
                      std::vector<std::int32_t>* symbols = nullptr) {
    THuffman<T> byTable(alphabetBits, raw, array);
    THuffman<T> byWalk(alphabetBits, raw, array);
    const bool ok = byTable.Decode();
    // The walk is the reference: it takes one bit at a time, so a difference here points at the
    // look-ups. The symbols and the cursor below are compared after failures too, which means both
    // ways have to give up at the same bit with the same partial output.
    EXPECT_EQ(ok, byWalk.DecodeBitByBit()) << name;
    std::vector<std::int32_t> a, b;
    for (T v : byTable.GetSymbols())
        a.push_back(v);
    for (T v : byWalk.GetSymbols())
        b.push_back(v);
    EXPECT_EQ(a, b) << name;
    // A look-up can take several symbols at once and may have peeked at bits beyond them. The
    // three cursor fields must still end where the walk stops, or whatever is read next from the
    // array would start at the wrong bit.
    const QZBitArray& x = byTable.GetBitArray();
    const QZBitArray& y = byWalk.GetBitArray();
    EXPECT_EQ(x.nextWordIndex, y.nextWordIndex) << name;
    EXPECT_EQ(x.bitPosition, y.bitPosition) << name;
    EXPECT_EQ(x.currentWord, y.currentWord) << name;
    // The caller's list is replaced and not appended to, so one vector can serve several calls in
    // a row.
    if (symbols)
        *symbols = a;
    return ok;
}

TEST(QZHuffman, LookUpsDecodeAsTheBitWalkUpToTheEndOfTheArray) {
    struct TableCase {
        std::string name;
        std::int8_t alphabetBits;
        std::uint8_t raw;
        std::vector<std::int64_t> symbols;
    };
    // Every symbol of each table occurs early, where the array holds a whole look-up after it.
    std::vector<TableCase> cases;
    {
        // Fibonacci frequencies: codes of 1 to 20 bits, past the look-up's 10, and two's-complement values.
        std::vector<std::int64_t> skewed;
        // The frequencies run 1, 1, 2, 3, 5 up to 10946 for the last of the 21 symbols, 28656 in
        // total, so the cap of 40000 is not reached. The symbol values are the multiples of 3 from
        // 0 to 60; those from 33 on lie in the upper half of the 6-bit alphabet and decode as
        // negative, 33 as -31.
        std::uint64_t f0 = 1, f1 = 1;
        for (std::int64_t s = 0; s < 21; ++s) {
            for (std::uint64_t k = 0; k < f0 && skewed.size() < 40000; ++k)
                skewed.push_back(s * 3 % 64);
            const std::uint64_t f2 = f0 + f1;
            f0 = f1;
            f1 = f2;
        }
        // One of each symbol goes first. The rarest ones make up a single place among the 28656
        // that the draws below pick from, so 3000 draws could easily miss them and leave their
        // long codes out of the table.
        std::vector<std::int64_t> mixed;
        for (std::int64_t s = 0; s < 21; ++s)
            mixed.push_back(s * 3 % 64);
        std::uint32_t seed = 7;
        // A fixed seed makes the sequence the same on each run, and the unsigned multiplication
        // wraps by definition. The shift by 8 drops the lowest bits, which repeat after short
        // periods in a generator of this kind.
        for (std::size_t i = 0; i < 3000; ++i) {
            seed = seed * 1103515245u + 12345u;
            mixed.push_back(skewed[(seed >> 8) % skewed.size()]);
        }
        cases.push_back({"codes of 1 to 20 bits", 6, 0, mixed});
    }
    {
        // Two-bit codes of four symbols: several whole symbols in one look-up.
        std::vector<std::int64_t> shortCodes;
        // A square is 0 or 1 modulo 4, so i * i alone would give two symbols. The slowly growing i
        // / 7 brings in the others: i = 7 gives 50 % 4 = 2 and i = 15 gives 227 % 4 = 3.
        for (std::int64_t i = 0; i < 2000; ++i)
            shortCodes.push_back((i * i + i / 7) % 4);
        cases.push_back({"short codes taken several at once", 2, 1, shortCodes});
        std::vector<std::int64_t> twoSymbols;
        // A third of the symbols are 1 and the rest 2. In a 2-bit alphabet without raw, 2 is the
        // start of the upper half, so it is expected back as 2 - 4 = -2.
        for (std::int64_t i = 0; i < 1500; ++i)
            twoSymbols.push_back(i % 3 == 0 ? 1 : 2);
        cases.push_back({"two symbols of one path bit", 2, 0, twoSymbols});
    }
    {
        std::vector<std::int64_t> wide;
        // The multiplication spreads i over at most 600 different symbols, the largest being 599 *
        // 97 = 58103. Values above 32767 come back negative from the 16-bit symbol type, 58103 as
        // -7433, and the expected list applies the same cast.
        for (std::int64_t i = 0; i < 4000; ++i)
            wide.push_back((i * 2654435761u >> 7) % 600 * 97 % 65536);
        cases.push_back({"16-bit raw symbols", 16, 1, wide});
    }
    for (const TableCase& c : cases) {
        const QZTestBitArray full = EncodeQZTestHuffman(c.symbols, static_cast<std::uint32_t>(c.alphabetBits));
        const std::int32_t half = 1 << (c.alphabetBits - 1);
        // The expected symbols are worked out here from the input and not taken from either
        // decoder, so an error that the look-ups and the walk share would still show.
        std::vector<std::int32_t> expected;
        for (std::int64_t s : c.symbols)
            expected.push_back(c.raw ? static_cast<std::int32_t>(c.alphabetBits > 8 ? std::int16_t(s) : std::int8_t(s))
                                     : static_cast<std::int32_t>(s >= half ? s - 2 * half : s));
        const auto decode = [&](const QZTestBitArray& bits, const std::string& name,
                                std::vector<std::int32_t>* symbols = nullptr) {
            return c.alphabetBits > 8
                       ? DecodesAsTheWalk<std::int16_t>(c.alphabetBits, c.raw, ToBitArray(bits), name, symbols)
                       : DecodesAsTheWalk<std::int8_t>(c.alphabetBits, c.raw, ToBitArray(bits), name, symbols);
        };
        std::vector<std::int32_t> decoded;
        EXPECT_TRUE(decode(full, c.name, &decoded)) << c.name;
        EXPECT_EQ(decoded, expected) << c.name;
        // Bits after the last symbol that read as further codes: the count ends the decoding.
        for (std::uint32_t extra : {3u, 11u, 40u}) {
            // The added bits are mostly ones and so pass for markers. Their counts lie below a
            // 10-bit look-up (3), just above it (11) and beyond a whole word (40), to show that a
            // look-up straddling the last symbol does not deliver a symbol more than the count.
            QZTestBitArray bits = full;
            for (std::uint32_t k = 0; k < extra; ++k)
                bits.PutBit(k % 2 == 0 || k % 5 == 1 ? 1 : 0);
            EXPECT_TRUE(decode(bits, c.name + ", bits after the last symbol", &decoded)) << c.name;
            EXPECT_EQ(decoded, expected) << c.name << " " << extra;
        }
        // Cut inside the last symbols, with fewer bits left than a look-up takes: the bits past the end stay in
        // the last word, so a look-up reading beyond the end decodes them.
        for (std::uint64_t cut = 1; cut <= 48; ++cut) {
            // Words that no longer hold a valid bit are dropped, but a partly valid last word
            // keeps its old upper bits. From 70 bits, a cut of 6 leaves two full words; a cut of 7
            // leaves 63 valid bits with the cut bit still sitting in the second word. Removing
            // even one bit leaves the last symbol incomplete, so each cut has to fail.
            QZTestBitArray bits = full;
            bits.bitCount -= cut;
            bits.words.resize((bits.bitCount + 31) / 32);
            EXPECT_FALSE(decode(bits, c.name + ", cut by " + std::to_string(cut))) << c.name << " " << cut;
        }
        // Single flipped bits: markers of 0, absent children, other codes.
        for (std::uint64_t at = full.bitCount - 3000; at < full.bitCount; at += 37) {
            QZTestBitArray bits = full;
            bits.words[at / 32] ^= 1u << (at % 32);
            // The outcome is not checked, because a flipped bit may well give another valid code.
            // What counts are the expectations inside the helper, that both ways of decoding agree
            // on the damaged stream.
            decode(bits, c.name + ", bit " + std::to_string(at) + " flipped");
        }
    }
}

TEST(QZHuffman, SymbolCountOfAllOnesIsRefusedBeforeSizing) {
    QZBitArray array = ToBitArray([] {
        QZTestBitArray bits = HandTable(8, 1, 1, {{9, 1, 1}});
        bits.PutBits(0xFFFFFFFFu, 32);
        return bits;
    }());
    // Room for 2^32 - 1 one-byte symbols would be about 4 GiB against the 1 MiB given here. The
    // object has to stay in scope across Decode, and the capacity of 0 checked afterwards shows
    // that the count was refused before the symbol array grew at all.
    KvgScopedAllocationLimit limit(1u << 20);
    THuffman<std::int8_t> huffman(8, 1, array);
    EXPECT_FALSE(huffman.Decode());
    EXPECT_EQ(huffman.GetSymbols().GetCapacity(), 0u);
}

TEST(QZHuffman, CodeTableLimits) {
    struct Limit {
        const char* name;
        std::int8_t alphabetBits;
        std::function<QZTestBitArray()> bits;
        bool reads;
    };
    // The count takes 17 bits, one more than the 16-bit alphabet, so 65536 can be written at all.
    // A length of 0 has no code bits behind it, which keeps an entry to 16 + 1 bits and the table
    // small while its entry count sits right at the limit.
    const auto entries = [](std::uint32_t n) {
        QZTestBitArray bits;
        bits.PutBits(n, 17);
        bits.PutBits(1, 8);
        for (std::uint32_t i = 0; i < n && i < 65536; ++i) {
            bits.PutBits(i, 16);
            bits.PutBits(0, 1);
        }
        return bits;
    };
    // The length field is 8 bits wide here, so 128 and 129 are both expressible and the limit
    // tested is the reader's own and not that of the field. The code, all zero bits, is written in
    // full behind its length.
    const auto length = [](std::uint32_t l) {
        QZTestBitArray bits = HandTable(6, 1, 8, {{5, l, 0}});
        return bits;
    };
    const Limit cases[] = {
        {"65535 entries", 16, [&] { return entries(65535); }, true},
        {"65536 entries", 16, [&] { return entries(65536); }, false},
        {"code length 128", 6, [&] { return length(128); }, true},
        {"code length 129", 6, [&] { return length(129); }, false},
        {"an entry cut short", 6,
         [] {
             // The table announces two entries, but after the first one just the 6-bit index of
             // the second follows, without length or code.
             QZTestBitArray bits = HandTable(6, 2, 2, {{5, 2, 3}});
             bits.PutBits(6, 6);
             return bits;
         },
         false},
    };
    for (const Limit& c : cases) {
        // ReadCodeTable is called directly instead of Decode, so the arrays can end right after
        // the table without a symbol count.
        QZBitArray array = ToBitArray(c.bits());
        if (c.alphabetBits > 8) {
            THuffman<std::int16_t> huffman(c.alphabetBits, 1, array);
            EXPECT_EQ(huffman.ReadCodeTable(), c.reads) << c.name;
        } else {
            THuffman<std::int8_t> huffman(c.alphabetBits, 1, array);
            EXPECT_EQ(huffman.ReadCodeTable(), c.reads) << c.name;
        }
    }
}

TEST(QZHuffman, ProductionTableWriterMatchesTheTestWriter) {
    // Negative symbols sit in the upper half of the 4-bit alphabet, -1 at index 15 and -8 at index
    // 8. The symbol 3 occurs six times, -1 and 0 twice and the other three once, so the table
    // mixes frequent and rare entries.
    const std::vector<std::int64_t> symbols = {3, -1, 3, 3, 0, 7, -8, 3, -1, 0, 3, 3, 2};
    const QZTestHuffmanTable table = BuildQZTestHuffmanTable(symbols, 4);
    QZTestBitArray expected;
    PutQZTestCodeTable(expected, table);
    expected.PutBits(0x2D, 7); // a few trailing bits after the table

    THuffman<std::int8_t> huffman(4, 0, QZBitArray());
    for (std::int64_t s : symbols)
        huffman.GetSymbols().Append(static_cast<std::int8_t>(s));
    // The frequencies are counted first, because the loop compares them against the test's table
    // before giving codes to the symbols that occur. The codes are copied from that table, so the
    // comparison is about the stored layout and cannot fail over a different but equally good
    // choice of codes.
    ASSERT_TRUE(huffman.CountFrequencies());
    for (std::uint32_t s = 0; s < 16; ++s) {
        EXPECT_EQ(huffman.GetCodeTable()[s].frequency, table.frequency[s]) << s;
        if (table.frequency[s])
            huffman.SetCode(s, table.code[s], static_cast<std::uint8_t>(table.length[s]));
    }
    ASSERT_TRUE(huffman.WriteCodeTable());
    QZBitArray& written = huffman.GetBitArray();
    written.WriteBits(0x2D, 7);
    std::vector<std::uint32_t> words(written.words.begin(), written.words.end());
    // The writer keeps an unfinished word in currentWord and adds it to words once it is full. The
    // comparison needs that tail, and the total bit count is the full words times 32 plus
    // bitPosition.
    if (written.bitPosition)
        words.push_back(written.currentWord);
    EXPECT_EQ(words, expected.words);
    EXPECT_EQ(std::uint64_t(written.words.GetCount()) * 32 + written.bitPosition, expected.bitCount);

    // The same table followed by its symbols decodes back to them.
    QZTestBitArray clean;
    // This array is built without the seven trailing bits used above, since a reader takes
    // whatever follows the table as the symbol count.
    PutQZTestCodeTable(clean, table);
    PutQZTestSymbols(clean, table, symbols);
    QZBitArray array = ToBitArray(clean);
    THuffman<std::int8_t> reader(4, 0, array);
    ASSERT_TRUE(reader.Decode());
    std::vector<std::int64_t> decoded(reader.GetSymbols().begin(), reader.GetSymbols().end());
    EXPECT_EQ(decoded, symbols);
}

TEST(QZHuffman, CountingFrequenciesRefusesSymbolsOutsideTheAlphabet) {
    THuffman<std::int8_t> huffman(4, 0, QZBitArray());
    // -8 and 7 are the ends of the signed 4-bit range and are both accepted; -8 is counted at
    // index -8 + 16 = 8. The 16 appended later has no place among the indexes 0 to 15, and it
    // makes the whole count fail although the earlier symbols are valid.
    huffman.GetSymbols().Append(-8);
    huffman.GetSymbols().Append(7);
    EXPECT_TRUE(huffman.CountFrequencies());
    EXPECT_EQ(huffman.GetCodeTable()[8].frequency, 1u);
    huffman.GetSymbols().Append(16);
    EXPECT_FALSE(huffman.CountFrequencies());
}

TEST(QZBitArray, TwoWordsWithFiveBitsInTheLastHoldThirtySevenBits) {
    QZBitArray array;
    array.words.Append(0xFFFFFFFFu);
    array.words.Append(0x15u);
    array.lastWordBits = 5;
    // The first word counts in full and the last one with its 5 valid bits, 32 + 5 = 37. After the
    // two reads below have used them up, a further read answers -1.
    EXPECT_EQ(array.GetRemainingBits(), 37u);
    std::uint32_t value = 0;
    ASSERT_EQ(array.ReadBits(32, value), 0);
    EXPECT_EQ(value, 0xFFFFFFFFu);
    ASSERT_EQ(array.ReadBits(5, value), 0);
    EXPECT_EQ(value, 0x15u) << "the first bit read is the lowest";
    std::uint32_t bit = 7;
    EXPECT_EQ(array.ReadBit(bit), -1);
    EXPECT_EQ(bit, 7u) << "a read past the end leaves the bit alone";
}

TEST(QZBitArray, WordReadsMatchBitByBitReadsToTheEndOfEveryLastWordCount) {
    // Every last-word count the stored form can give (0, 1 to 31, and counts of 32 and more that leave the last
    // word whole), read in widths that cross word boundaries and run past the end.
    const std::uint32_t widths[] = {1, 3, 7, 13, 31, 32, 5, 32, 29, 2, 0, 17, 32, 11, 33, 1};
    for (std::uint32_t wordCount = 0; wordCount <= 3; ++wordCount) {
        for (std::uint32_t last : {0u, 1u, 5u, 13u, 31u, 32u, 40u}) {
            for (std::uint32_t start = 0; start < 16; ++start) {
                QZBitArray fast, slow;
                for (std::uint32_t w = 0; w < wordCount; ++w) {
                    const std::uint32_t word = 0x9E3779B9u * (w + 1) ^ (0x85EBCA6Bu >> w);
                    fast.words.Append(word);
                    slow.words.Append(word);
                }
                fast.lastWordBits = slow.lastWordBits = last;
                // Starting at each of the 16 positions of the width list puts word borders and the
                // end of the array inside different reads. One round of widths adds up to 249 bits
                // against 96 in the longest array, so reads past the end are covered, as are the
                // odd widths 0 and 33.
                for (std::uint32_t i = 0; i < 24; ++i) {
                    const std::uint32_t n = widths[(start + i) % 16];
                    // Both outputs start from the same marker value, so a failing read that writes
                    // to its output in one version and not in the other shows up as a difference.
                    std::uint32_t a = 0xDEADu, b = 0xDEADu;
                    const int fastResult = fast.ReadBits(n, a);
                    const int slowResult = slow.ReadBitsOneByOne(n, b);
                    ASSERT_EQ(fastResult, slowResult) << wordCount << " words, last " << last << ", read " << i;
                    ASSERT_EQ(a, b) << wordCount << " words, last " << last << ", read " << i;
                    ASSERT_EQ(fast.bitPosition, slow.bitPosition);
                    ASSERT_EQ(fast.nextWordIndex, slow.nextWordIndex);
                    ASSERT_EQ(fast.currentWord, slow.currentWord);
                    ASSERT_EQ(fast.GetRemainingBits(), slow.GetRemainingBits());
                }
            }
        }
    }
}

TEST(QZBitArray, StoredFormReadsLowByteFirstAndRefusesHugeCounts) {
    PrcTestWriter writer;
    WriteQZBitArrayRaw(writer, {0x12345678u, 0x9Au}, 9);
    // This count would ask for about 16 GiB of words. It follows the first array in the same
    // stream, so reaching it also depends on the first read having stopped at the right bit.
    writer.WriteUnsignedInteger(0xFFFFFFFFu); // a second array that claims 2^32 - 1 words
    writer.WriteBits(0xABCD, 16);
    QZTestStream in(writer.Finish());
    QZBitArray array;
    ASSERT_EQ(array.Read(in.reader), 0);
    ASSERT_EQ(array.words.GetCount(), 2u);
    EXPECT_EQ(array.words[0], 0x12345678u);
    EXPECT_EQ(array.words[1], 0x9Au);
    EXPECT_EQ(array.lastWordBits, 9u);
    EXPECT_EQ(array.GetRemainingBits(), 41u);

    KvgScopedAllocationLimit limit(1u << 20);
    QZBitArray huge;
    EXPECT_EQ(huge.Read(in.reader), -1);
    EXPECT_EQ(huge.words.GetCapacity(), 0u);
    EXPECT_EQ(in.reader.GetStatus(), 1u);
}

TEST(QZBitSequence, AppendsLowBitFirstAndReadsIndexes) {
    QZBitSequence sequence;
    // The first eight bits fill byte 0 from its low end: 1 + 4 + 8 + 16 = 29, or 0x1D. The last
    // two open a second byte, which is why lastByteBits is 2.
    for (std::uint32_t bit : {1u, 0u, 1u, 1u, 1u, 0u, 0u, 0u, 1u, 1u})
        sequence.AppendBit(bit);
    EXPECT_EQ(sequence.bytes.GetCount(), 2u);
    EXPECT_EQ(sequence.lastByteBits, 2u);
    EXPECT_EQ(sequence.bytes[0], 0x1Du);
    sequence.Rewind();
    std::uint32_t index = 0;
    // An index for n takes one bit more than is needed to number n values: 1 bit for n = 1, 2 for
    // 2, 3 for 4 and 4 for 5. A reader using the plain width would fall out of step from the first
    // index on.
    ASSERT_EQ(sequence.ReadIndex(4, index), 0) << "n = 4 takes 3 bits";
    EXPECT_EQ(index, 5u) << "bits 1, 0, 1 give 5";
    ASSERT_EQ(sequence.ReadIndex(1, index), 0);
    EXPECT_EQ(index, 1u);
    ASSERT_EQ(sequence.ReadIndex(0, index), 0);
    EXPECT_EQ(index, 1u);
    ASSERT_EQ(sequence.ReadIndex(2, index), 0) << "n = 2 takes 2 bits";
    EXPECT_EQ(index, 0u);
    ASSERT_EQ(sequence.ReadIndex(5, index), -1) << "n = 5 needs 4 bits, 2 are left";
}

TEST(QZPrimitives, SignedAndWidthPrefixedFields) {
    PrcTestWriter writer;
    writer.WriteBits(0x5, 3);          // width 3: sign 1, magnitude 01
    writer.WriteBits(0x0, 1);          // width 1: sign 0
    writer.WriteBits(0x1, 1);          // width 1: sign 1, still 0
    writer.WriteBits(0x3, 5);          // width prefix 3
    writer.WriteBits(0x5, 3);          // 101
    writer.WriteBits(0x0, 5);          // width prefix 0: value 0
    writer.WriteBits(0xFFFFFFFFu, 32); // width 32: sign 1, magnitude 2^31 - 1
    QZTestStream in(writer.Finish());
    std::int32_t s = 0;
    std::uint32_t u = 0;
    ASSERT_TRUE(in.qz.ReadSignedBits(3, s));
    EXPECT_EQ(s, -1);
    ASSERT_TRUE(in.qz.ReadSignedBits(1, s));
    EXPECT_EQ(s, 0);
    ASSERT_TRUE(in.qz.ReadSignedBits(1, s));
    EXPECT_EQ(s, 0);
    ASSERT_TRUE(in.qz.ReadWidthPrefixedUnsigned(u));
    EXPECT_EQ(u, 5u);
    ASSERT_TRUE(in.qz.ReadWidthPrefixedUnsigned(u));
    EXPECT_EQ(u, 0u);
    // The two refusals differ. Width 0 fails and leaves the status at 0, while width 33 sets it to
    // 1. Neither may consume anything, since the 32-bit field read next has to start at its own
    // sign bit.
    EXPECT_FALSE(in.qz.ReadSignedBits(0, s)) << "width 0 fails without reading";
    EXPECT_EQ(in.reader.GetStatus(), 0u);
    EXPECT_FALSE(in.qz.ReadSignedBits(33, s));
    EXPECT_EQ(in.reader.GetStatus(), 1u) << "a field wider than 32 bits is corrupted";
    ASSERT_TRUE(in.qz.ReadSignedBits(32, s));
    // The sign takes one of the 32 bits and leaves 31 for the magnitude, so the lowest value is
    // -(2^31 - 1) and negating the magnitude cannot overflow.
    EXPECT_EQ(s, -2147483647);
    s = 42;
    EXPECT_FALSE(in.qz.ReadSignedBits(9, s));
    EXPECT_EQ(s, 42) << "a failed read leaves the output alone";
}

} // namespace

namespace {

TEST(QZPrimitives, VersionContextAndStatusComeFromTheReadingContext) {
    QZTestStream in({0x00}, 7030);
    EXPECT_EQ(in.qz.GetDeserialization(), &in.reader);
    EXPECT_EQ(in.qz.GetVersion(), 7030u);
    EXPECT_EQ(in.qz.GetFileStructureContext(), &in.context);
    EXPECT_EQ(in.qz.GetStatus(), 0u);
    // The status set through the decoder is read back from the underlying reader: both look at one
    // status, so a failure noted in either is seen by the other.
    in.qz.SetStatus(2);
    EXPECT_EQ(in.reader.GetStatus(), 2u);
}

} // namespace

namespace {

TEST(QZPrimitives, QuantisedValuesFromHandWrittenBits) {
    // The vector quantum is a hundredth of this tolerance. It is set by a free function and not
    // through the stream, so a test that reads quantised vectors makes its own setting first
    // instead of relying on an earlier test.
    SetQZTolerances(1.0); // vector quantum 0.01
    const double quantum = 0.01;
    // The first field is sign 1 and magnitude 011, so -3 * 0.01 = -0.03. In the vector, the prefix
    // 011110 is 30 and each coordinate is a sign bit with 29 bits of magnitude: 5 gives 0.05, and
    // sign 1 with 1 gives -0.01.
    QZTestStream in(QZTestHandBits("1011" // width 4: -3 quanta
                                   "0"
                                   "1"      // width 1: +0.0, -0.0
                                   "011110" // vector width 30
                                   "000000000000000000000000000101"
                                   "100000000000000000000000000001"
                                   "000000000000000000000000000000"
                                   "111111" // vector width 63: three PRC Doubles
                                   ));
    double value = 7.0;
    ASSERT_TRUE(in.qz.ReadQuantisedDouble(4, &quantum, value));
    EXPECT_DOUBLE_EQ(value, -0.03);
    ASSERT_TRUE(in.qz.ReadQuantisedDouble(1, &quantum, value));
    EXPECT_EQ(value, 0.0);
    // 0.0 and -0.0 compare equal, so the sign bit is looked at separately to tell the two one-bit
    // fields apart.
    EXPECT_FALSE(std::signbit(value));
    ASSERT_TRUE(in.qz.ReadQuantisedDouble(1, &quantum, value));
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(std::signbit(value));
    EXPECT_EQ(in.Consumed(), 6u);

    KvgVector3d v;
    ASSERT_TRUE(in.qz.ReadQuantisedVector(v));
    EXPECT_EQ(in.Consumed(), 6u + 6 + 90) << "width 30 reads 3 x 30 bits";
    EXPECT_DOUBLE_EQ(v.x, 0.05);
    EXPECT_DOUBLE_EQ(v.y, -0.01);
    EXPECT_EQ(v.z, 0.0);
}

TEST(QZPrimitives, QuantisedVectorWidths) {
    SetQZTolerances(2.0);
    struct Case {
        const char* name;
        std::uint32_t width;
        bool reads;
        std::uint64_t bits; // consumed
    };
    const Case cases[] = {
        {"width 0 fails after its prefix", 0, false, 6},
        {"width 1: three sign bits", 1, true, 6 + 3},
        {"width 30: the widest quantised triple", 30, true, 6 + 90},
    };
    for (const Case& c : cases) {
        PrcTestWriter writer;
        PutQZVector(writer, KvgVector3d{0.0, -0.0, 0.0}, c.width, 0.02);
        // Extra one bits follow the vector, so a read that takes too much shows in the consumed
        // count instead of being stopped by the end of the stream.
        writer.WriteBits(0xFFFF, 16);
        QZTestStream in(writer.Finish());
        KvgVector3d v{5.0, 5.0, 5.0};
        EXPECT_EQ(in.qz.ReadQuantisedVector(v), c.reads) << c.name;
        EXPECT_EQ(in.Consumed(), c.bits) << c.name;
        if (!c.reads) {
            EXPECT_EQ(v.x, 5.0) << c.name << ": a failed read leaves the output alone";
        }
        EXPECT_EQ(in.reader.GetStatus(), 0u) << c.name;
    }
    // Width 30: 29 magnitude bits, exact through the signed 32-bit value.
    {
        SetQZTolerances(100.0);
        // 536870911 is 2^29 - 1, the largest magnitude that fits beside the sign in 30 bits. With
        // a quantum of 1.0 the values are whole quanta and must come back exactly.
        const KvgVector3d p{536870911.0, -536870911.0, 1.0};
        PrcTestWriter writer;
        PutQZVector(writer, p, 30, 1.0);
        QZTestStream in(writer.Finish());
        KvgVector3d v;
        ASSERT_TRUE(in.qz.ReadQuantisedVector(v));
        EXPECT_EQ(v, p);
    }
    // 31 to 63 read three PRC Doubles, exactly.
    for (std::uint32_t width : {31u, 47u, 63u}) {
        // These coordinates are not multiples of the quantum, so equality without a tolerance
        // shows that they were stored as doubles. The widths are the two ends of the range and one
        // between them, 63 being the largest a 6-bit prefix can hold.
        const KvgVector3d p{15.834765997603247, 47.50429799280974, -31.669531995206487};
        PrcTestWriter writer;
        PutQZVector(writer, p, width, 0.02);
        const std::uint64_t written = writer.GetBitCount();
        QZTestStream in(writer.Finish());
        KvgVector3d v;
        ASSERT_TRUE(in.qz.ReadQuantisedVector(v)) << width;
        EXPECT_EQ(v, p) << width;
        EXPECT_EQ(in.Consumed(), written) << width;
    }
}

TEST(QZPrimitives, WideFieldsAreRefusedWithStatusOneWithoutReading) {
    QZTestStream in(QZTestHandBits("10100000"));
    std::uint32_t u = 9;
    double d = 9.0;
    const double quantum = 1.0;
    EXPECT_FALSE(in.qz.ReadUnsignedBits(33, u));
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    // The status is put back to 0 so that the 1 seen after the next call must come from that call.
    in.reader.GetStream()->SetStatus(0);
    EXPECT_FALSE(in.qz.ReadQuantisedDouble(33, &quantum, d));
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    EXPECT_FALSE(in.qz.ReadQuantisedDouble(0, &quantum, d)) << "width 0 fails too";
    EXPECT_EQ(in.Consumed(), 0u);
    EXPECT_EQ(u, 9u);
    EXPECT_EQ(d, 9.0);
    // The widest field reads as 32 bits.
    QZTestStream wide(QZTestHandBits("11111111111111111111111111111111"));
    ASSERT_TRUE(wide.qz.ReadQuantisedDouble(32, &quantum, d));
    EXPECT_EQ(d, -2147483647.0);
}

TEST(QZPrimitives, FieldsCutByTheEndOfTheStreamFailWhereSingleBitsWould) {
    // Seven bits of a 12-bit field are there: the read takes them and fails with status 1, as seven Booleans and
    // a failing eighth would.
    QZTestStream in(QZTestHandBits("1010101"));
    std::uint32_t bit = 0;
    // One bit is taken first, which leaves seven in the stream and starts the 12-bit field off a
    // byte boundary.
    ASSERT_TRUE(in.reader.ReadBit(bit));
    std::uint32_t u = 0;
    EXPECT_FALSE(in.qz.ReadUnsignedBits(12, u));
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    EXPECT_EQ(in.reader.GetStream()->GetRemainingBitsBound(), 0u);
}

TEST(QZTestEncoder, WritesTheStoredBitStrings) {
    struct Case {
        const char* name;
        std::function<void(PrcTestWriter&)> put;
        std::string bits;
    };
    // The expected strings are spelled out by hand, because other tests build their input with
    // this encoder and a mistake shared by encoder and reader would go unnoticed there. A
    // width-prefixed 5, for example, is 00011 for three bits and then 101.
    const Case cases[] = {
        {"width 4, -0.03 in quanta of 0.01", [](PrcTestWriter& w) { PutQZQuantised(w, -0.03, 0.01, 4); }, "1011"},
        {"width 1, +0.0", [](PrcTestWriter& w) { PutQZQuantised(w, 0.0, 0.01, 1); }, "0"},
        {"width 1, -0.0", [](PrcTestWriter& w) { PutQZQuantised(w, -0.0, 0.01, 1); }, "1"},
        {"width-prefixed 5", [](PrcTestWriter& w) { PutQZWidthPrefixed(w, 5); }, "00011101"},
        {"width-prefixed 0", [](PrcTestWriter& w) { PutQZWidthPrefixed(w, 0); }, "00000"},
        {"vector width 0", [](PrcTestWriter& w) { PutQZVector(w, KvgVector3d{}, 0, 1.0); }, "000000"},
        {"kind 1001103", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001103); }, "11100"},
        {"the invalid curve code", [](PrcTestWriter& w) { PutQZInvalidCurveKind(w); }, "11111"},
        {"kind 1001148", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001148); }, "00000"},
        {"kind 1001149", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001149); }, "00001"},
        {"kind 1001130", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001130); }, "01111"},
        {"kind 1001129", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001129); }, "01101"},
        {"kind 1001105", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001105); }, "11101"},
        {"kind 1001102", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001102); }, "101"},
    };
    for (const Case& c : cases) {
        PrcTestWriter writer;
        c.put(writer);
        // The length is checked before Finish, and the string comparison is limited to that many
        // bits, so filler bits in the finished bytes play no part.
        ASSERT_EQ(writer.GetBitCount(), c.bits.size()) << c.name;
        EXPECT_EQ(QZTestBitString(writer.Finish(), 0, c.bits.size()), c.bits) << c.name;
    }
}

} // namespace

namespace {

TEST(QZPrimitives, ResetEmptiesTheBodyTablesAndKeepsWhatTheHeaderSets) {
    QZTestStream in({0x00});
    KvQZDeserialization& qz = in.qz;
    const KvHandle held(new KvgAdditionalDataBaseTypes(1, false));
    qz.GetEdgeTable().Append(held);
    qz.GetVertexTable().Append(held);
    qz.GetFirstCoEdgeTable().Append(held);
    // One reference is held by the test and one by each of the three tables. Falling back to 1
    // after Reset shows that the tables gave up their handles and did not merely set a count to 0.
    ASSERT_EQ(held->GetReferenceCount(), 4u);
    qz.faceKind = 1;
    qz.legacyEdgeCounter = qz.vertexIndex = qz.isoVertexCounter = qz.anaVertexCounter = 5;
    qz.isoVertexTotal = qz.indexWidth = 6;
    qz.isoEdgeCounter = 7;
    qz.anaEdgeCounter = 8;
    qz.Reset();
    EXPECT_EQ(held->GetReferenceCount(), 1u) << "the tables released their handles";
    EXPECT_EQ(qz.GetEdgeTable().GetCount() + qz.GetVertexTable().GetCount() + qz.GetFirstCoEdgeTable().GetCount(), 0u);
    EXPECT_EQ(qz.legacyEdgeCounter + qz.vertexIndex + qz.isoVertexCounter + qz.anaVertexCounter, 0u);
    EXPECT_EQ(qz.isoVertexTotal + qz.indexWidth, 0u);
    // The edge counters and the face kind must outlive Reset, while the vertex counters, the
    // vertex total and the index width return to 0. Each group is set to nonzero values
    // beforehand, so both clearing too little and clearing too much would be noticed.
    EXPECT_EQ(qz.isoEdgeCounter, 7u);
    EXPECT_EQ(qz.anaEdgeCounter, 8u);
    EXPECT_EQ(qz.faceKind, 1);
    qz.faceKind = -1;
}

} // namespace
