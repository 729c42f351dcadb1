/*
 * Turns the integer arrays of a test header into the bit layouts written through PrcTestWriter. On
 * the Huffman path, symbols become alphabet indexes, their frequencies give a code table, and the
 * table followed by the coded symbols fills a QZTestBitArray, which is then written as counted
 * 32-bit words. Other functions write raw counted arrays, sign-and-magnitude numbers,
 * width-prefixed numbers and floats straight to the writer. Values that the Huffman or width
 * calculations cannot represent throw a runtime_error.
 */
#include "tests/support/QZTestCoding.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <stdexcept>

// Bits fill each word from its lowest bit up, and a new word is begun only when the next bit needs
// it. The 33rd bit thus lands in bit 0 of words[1].
void QZTestBitArray::PutBit(std::uint32_t bit) {
    if (bitCount % 32 == 0)
        words.push_back(0);
    if (bit & 1u)
        words.back() |= 1u << (bitCount % 32);
    ++bitCount;
}

void QZTestBitArray::PutBits(std::uint64_t value, std::uint32_t n) {
    // Lowest bit goes first. The modulo keeps the shift defined, so an n above 64 repeats the
    // value's bits.
    for (std::uint32_t i = 0; i < n; ++i)
        PutBit(static_cast<std::uint32_t>((value >> (i % 64)) & 1u));
}

// Each word goes out as four 8-bit groups, lowest byte first. lastWordBits is written as given,
// without a check against the words, so a caller can state a count that does not match.
void WriteQZBitArrayRaw(PrcTestWriter& out, const std::vector<std::uint32_t>& words, std::uint32_t lastWordBits) {
    out.WriteUnsignedInteger(static_cast<std::uint32_t>(words.size()));
    for (std::uint32_t word : words) {
        for (int g = 0; g < 4; ++g)
            out.WriteBits((word >> (8 * g)) & 0xFFu, 8);
    }
    out.WriteUnsignedInteger(lastWordBits);
}

void WriteQZBitArray(PrcTestWriter& out, const QZTestBitArray& bits) {
    // The remainder is 0 for an empty array and also for a full last word; the word count written
    // before tells the two apart.
    WriteQZBitArrayRaw(out, bits.words, static_cast<std::uint32_t>(bits.bitCount % 32));
}

// Negative symbols take the upper end of the alphabet: with 8 bits, -1 becomes 255 and -128
// becomes 128. A symbol of 255 shares the index of -1.
std::uint32_t QZTestAlphabetIndex(std::int64_t symbol, std::uint32_t alphabetBits) {
    const std::int64_t size = std::int64_t(1) << alphabetBits;
    const std::int64_t index = symbol < 0 ? symbol + size : symbol;
    if (index < 0 || index >= size)
        throw std::runtime_error("symbol outside the alphabet");
    return static_cast<std::uint32_t>(index);
}

QZTestHuffmanTable BuildQZTestHuffmanTable(const std::vector<std::int64_t>& symbols, std::uint32_t alphabetBits) {
    QZTestHuffmanTable table;
    table.alphabetBits = alphabetBits;
    const std::uint32_t size = 1u << alphabetBits;
    table.frequency.assign(size, 0);
    table.code.assign(size, 0);
    table.length.assign(size, 0);
    for (std::int64_t s : symbols)
        ++table.frequency[QZTestAlphabetIndex(s, alphabetBits)];

    std::vector<std::uint32_t> used;
    for (std::uint32_t s = 0; s < size; ++s) {
        if (table.frequency[s])
            used.push_back(s);
    }
    table.entries = static_cast<std::uint32_t>(used.size());
    if (used.empty())
        return table;
    // A lone symbol has no path in a tree, so its code is the marker bit alone.
    if (used.size() == 1) {
        table.code[used[0]] = 1;
        table.length[used[0]] = 1;
        table.maxLength = 1;
        return table;
    }

    // Path lengths from a Huffman tree: nodes are merged two by two, least frequent first.
    struct Node {
        std::uint64_t weight;
        std::int64_t left, right; // -1 for a leaf
        std::uint32_t symbol;
    };
    std::vector<Node> nodes;
    using Item = std::pair<std::uint64_t, std::size_t>;
    // Smallest weight comes out first, and equal weights are ordered by node index, which makes
    // the tree the same on every run.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (std::uint32_t s : used) {
        nodes.push_back({table.frequency[s], -1, -1, s});
        queue.push({table.frequency[s], nodes.size() - 1});
    }
    while (queue.size() > 1) {
        const Item a = queue.top();
        queue.pop();
        const Item b = queue.top();
        queue.pop();
        nodes.push_back(
            {a.first + b.first, static_cast<std::int64_t>(a.second), static_cast<std::int64_t>(b.second), 0});
        queue.push({a.first + b.first, nodes.size() - 1});
    }
    // The one item left in the queue is the root; a leaf's depth in this walk is its path length.
    std::vector<std::pair<std::size_t, std::uint32_t>> stack{{queue.top().second, 0}};
    std::vector<std::uint32_t> pathLength(size, 0);
    while (!stack.empty()) {
        auto [index, depth] = stack.back();
        stack.pop_back();
        const Node& node = nodes[index];
        if (node.left < 0) {
            pathLength[node.symbol] = depth;
            continue;
        }
        stack.push_back({static_cast<std::size_t>(node.left), depth + 1});
        stack.push_back({static_cast<std::size_t>(node.right), depth + 1});
    }

    // Canonical codes by path length, then symbol; the marker bit goes above the path.
    std::vector<std::uint32_t> order = used;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return pathLength[a] != pathLength[b] ? pathLength[a] < pathLength[b] : a < b;
    });
    std::uint64_t next = 0;
    std::uint32_t previous = pathLength[order[0]];
    for (std::uint32_t s : order) {
        // Path lengths 1, 2, 2 give paths 0, 10, 11 in binary. With the marker above them the
        // codes are 2, 6 and 7, of lengths 2, 3 and 3.
        next <<= (pathLength[s] - previous);
        previous = pathLength[s];
        // A path of 31 bits puts the marker in bit 31, the last that a 32-bit code can hold.
        if (pathLength[s] > 31)
            throw std::runtime_error("code too long for the test writer");
        table.code[s] = static_cast<std::uint32_t>((std::uint64_t(1) << pathLength[s]) | next);
        table.length[s] = pathLength[s] + 1;
        table.maxLength = std::max(table.maxLength, table.length[s]);
        ++next;
    }
    return table;
}

void PutQZTestCodeTable(QZTestBitArray& bits, const QZTestHuffmanTable& table) {
    std::uint32_t width = 1;
    // Finds the smallest width whose power 2^(width-1) reaches maxLength, so a maxLength of 3
    // gives width 3, although two bits would hold it.
    while ((1u << (width - 1)) < table.maxLength)
        ++width;
    // The extra bit is for a full alphabet: 256 entries of an 8-bit alphabet need 9 bits.
    bits.PutBits(table.entries, table.alphabetBits + 1);
    bits.PutBits(width, 8);
    for (std::uint32_t s = 0; s < table.frequency.size(); ++s) {
        if (!table.frequency[s])
            continue;
        bits.PutBits(s, table.alphabetBits);
        bits.PutBits(table.length[s], width);
        bits.PutBits(table.code[s], table.length[s]);
    }
}

// The table must be built from these same symbols, since one it lacks has length 0 and would yield
// just a marker bit.
void PutQZTestSymbols(QZTestBitArray& bits, const QZTestHuffmanTable& table, const std::vector<std::int64_t>& symbols) {
    bits.PutBits(symbols.size(), 32);
    for (std::int64_t s : symbols) {
        const std::uint32_t index = QZTestAlphabetIndex(s, table.alphabetBits);
        bits.PutBit(1);
        if (table.entries == 1)
            continue;
        // The path goes out highest bit first, unlike the code table, where PutBits starts from
        // the lowest. Code 6 of length 3 is sent here as 1, 1, 0, but stands in the table as 0, 1,
        // 1.
        for (std::int32_t j = static_cast<std::int32_t>(table.length[index]) - 2; j >= 0; --j)
            bits.PutBit((table.code[index] >> j) & 1u);
    }
}

QZTestBitArray EncodeQZTestHuffman(const std::vector<std::int64_t>& symbols, std::uint32_t alphabetBits) {
    QZTestBitArray bits;
    const QZTestHuffmanTable table = BuildQZTestHuffmanTable(symbols, alphabetBits);
    PutQZTestCodeTable(bits, table);
    PutQZTestSymbols(bits, table, symbols);
    return bits;
}

// Counts the sign bit too: 0 needs 1 bit, while 5 and -5 need 4. The lowest 32-bit integer would
// need 33 and throws.
std::uint32_t QZTestSignedWidth(std::int64_t value) {
    std::uint64_t magnitude = value < 0 ? static_cast<std::uint64_t>(-value) : static_cast<std::uint64_t>(value);
    std::uint32_t width = 1;
    while (magnitude) {
        ++width;
        magnitude >>= 1;
    }
    if (width > 32)
        throw std::runtime_error("value too wide for a signed field");
    return width;
}

// Sign bit first, then the magnitude, not two's complement: -5 in width 4 is a 1 followed by 5 in
// three bits. The width must be at least 1, or width - 1 wraps around.
void WriteQZTestSignedBits(PrcTestWriter& out, std::int32_t value, std::uint32_t width) {
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    out.WriteBits(value < 0 ? 1 : 0, 1);
    out.WriteBits(magnitude, width - 1);
}

void WriteQZTestWidthPrefixed(PrcTestWriter& out, std::uint32_t value) {
    std::uint32_t width = 0;
    // The width test comes first because shifting a 32-bit value by 32 is undefined. A value of 5
    // gives width 3, and zero gives width 0.
    while (width < 32 && (value >> width) != 0)
        ++width;
    if (width > 31)
        throw std::runtime_error("value too wide for a 5-bit width");
    out.WriteBits(width, 5);
    out.WriteBits(value, width);
}

void WriteQZTestRawBytes(PrcTestWriter& out, const std::vector<std::uint8_t>& bytes) {
    out.WriteUnsignedInteger(static_cast<std::uint32_t>(bytes.size()));
    for (std::uint8_t b : bytes)
        out.WriteCharacter(b);
}

// The count is of values, not bytes, and each value goes out low byte first: 0x1234 as 0x34, 0x12.
void WriteQZTestRawU16(PrcTestWriter& out, const std::vector<std::uint16_t>& values) {
    out.WriteUnsignedInteger(static_cast<std::uint32_t>(values.size()));
    for (std::uint16_t v : values) {
        out.WriteCharacter(static_cast<std::uint8_t>(v & 0xFF));
        out.WriteCharacter(static_cast<std::uint8_t>(v >> 8));
    }
}

void WriteQZTestFloat(PrcTestWriter& out, float value) {
    std::uint32_t word = 0;
    // Copying the bytes keeps the float's exact bit pattern, where a cast would convert its value.
    std::memcpy(&word, &value, sizeof word);
    for (int g = 0; g < 4; ++g)
        out.WriteBits((word >> (8 * g)) & 0xFFu, 8);
}

void WriteQZTestByteArray(PrcTestWriter& out, const std::vector<std::int64_t>& symbols, bool huffman,
                          std::uint32_t alphabetBits) {
    if (huffman) {
        WriteQZBitArray(out, EncodeQZTestHuffman(symbols, alphabetBits));
        return;
    }
    // The raw form keeps the low 8 bits of each symbol, so -1 becomes 255. It ignores alphabetBits
    // and, unlike the Huffman path, makes no range check.
    std::vector<std::uint8_t> bytes;
    for (std::int64_t s : symbols)
        bytes.push_back(static_cast<std::uint8_t>(s));
    WriteQZTestRawBytes(out, bytes);
}
