// Huffman code table and decoding tree of the compressed tessellation, over 8-bit or 16-bit signed symbols.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvReadLimits.h"
#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/serialization/QZBitArray.h"

#include <cstdint>

// One code of the table: bit length-1 of the code is its marker, bits length-2 down to 0 its path.
struct THuffmanCode {
    std::uint32_t frequency;
    std::uint32_t code;
    std::uint8_t length;
};

// The code table and the symbol stream live in one bit array, table first. Symbols are either two's-complement
// numbers of the alphabet's width (raw flag 0) or taken as they are (raw flag 1).
template <class T> class THuffman {
public:
    // Largest number of table entries a stream may declare, and the longest code it may give.
    static constexpr std::uint32_t kMaxEntries = kKvMaxHuffmanEntries;
    static constexpr std::uint32_t kMaxCodeLength = kKvMaxHuffmanCodeLength;

    // Works on a private copy of the source array, from the source's read position.
    THuffman(std::int8_t alphabetBits, std::uint8_t raw, const QZBitArray& source);
    THuffman(const THuffman&) = delete;
    THuffman& operator=(const THuffman&) = delete;

    // Appends the table to the bit array: the number of entries that have a frequency, the length width, and
    // symbol, length and code of each such entry in ascending symbol order. True.
    virtual bool WriteCodeTable();
    // Reads the table from the bit array; false for more than 65535 entries, a length above 128 or a missing
    // field (the table counts as read). The entries read are kept as a list, not as a table of the whole
    // alphabet: a 16-bit alphabet would take 786 KB a table, zeroed and scanned for each array of every mesh.
    [[nodiscard]] virtual bool ReadCodeTable();
    virtual ~THuffman();
    // A zeroed table counting each symbol of the symbols array; false for a symbol outside the alphabet.
    virtual bool CountFrequencies();

    // Reads the table when there is none, builds the tree when there is none, then decodes the 32-bit symbol
    // count and the symbols. False on any inconsistency; the symbols decoded before stay. Codes are looked up
    // by their first bits in a table; where fewer bits are left than the table takes, the tree is walked.
    bool Decode();
    // The same decoding walking the tree a bit at a time for every symbol: the reference of the look-ups.
    bool DecodeBitByBit();
    // The tree of every entry with a length of 1 or more, in ascending symbol order: of the entries read (the
    // last one of a symbol holds), else of the code table.
    bool BuildTree();
    void InsertCode(T symbol, std::uint32_t code, std::uint32_t length);

    // Writer side: sets the code of a symbol in the table (made by CountFrequencies) and keeps the maximum code
    // length that decides the length width.
    void SetCode(std::uint32_t symbol, std::uint32_t code, std::uint8_t length);

    KvgArray<T>& GetSymbols() { return m_symbols; }
    const KvgArray<T>& GetSymbols() const { return m_symbols; }
    QZBitArray& GetBitArray() { return m_bits; }
    const THuffmanCode* GetCodeTable() const { return m_table; }
    std::uint32_t GetAlphabetSize() const { return m_alphabetSize; }
    std::uint16_t GetEntryCount() const { return m_entryCount; }

private:
    struct Node {
        T symbol;
        std::int32_t child[2]; // left on bit 0, right on bit 1; -1 when absent
    };

    // What the first bits of a code lead to from the root: a leaf, an inner node to walk on from, or an absent
    // child, and how many bits that takes.
    struct LookUp {
        std::int32_t node;
        std::uint8_t bits;
        std::uint8_t kind;
        std::int16_t value; // a leaf's symbol as decoded
    };
    enum : std::uint8_t { kLeaf, kInner, kAbsent };
    // The whole symbols, marker bits included, that the first bits of the array hold: short codes taken a few
    // at once.
    static constexpr std::uint32_t kRunLength = 6;
    struct LookUpRun {
        T values[kRunLength];
        std::uint8_t count;
        std::uint8_t bits;
    };
    // Bits of a look-up, and the fewest symbols for which the tables are made.
    static constexpr std::uint32_t kLookUpBits = 10;
    static constexpr std::uint32_t kLookUpMinSymbols = 1024;

    bool DecodeSymbols(bool byTable);
    // Symbols from..count-1 by walking the tree from the array's cursor.
    bool DecodeByWalk(std::uint32_t from, std::uint32_t count, bool rootEmpty);
    // A leaf's symbol as decoded: the alphabet's two's complement unless the symbols are raw.
    std::int32_t SymbolValue(std::int32_t leaf) const {
        const std::int32_t value = m_nodes.GetData()[leaf].symbol;
        const std::int32_t half = 1 << (m_alphabetBits - 1);
        return !m_raw && value >= half ? value - 2 * half : value;
    }
    // The table of the first `bits` bits, bits taken lowest first as the array gives them.
    void BuildLookUp(std::uint32_t bits);
    void AllocateTable();
    std::int32_t NewNode(T symbol);
    bool IsLeaf(std::int32_t node) const {
        return m_nodes.GetData()[node].child[0] < 0 && m_nodes.GetData()[node].child[1] < 0;
    }

    // An entry of the table as read: its symbol modulo the alphabet, its code and length.
    struct ReadEntry {
        std::uint32_t symbol;
        std::uint32_t code;
        std::uint32_t length;
    };

    KvgArray<T> m_symbols;
    KvgArray<ReadEntry> m_readEntries;
    bool m_tableRead = false;
    QZBitArray m_bits;
    KvgArray<Node> m_nodes; // node 0 is the root once the tree is built
    KvgArray<LookUp> m_lookUp;
    KvgArray<LookUpRun> m_lookUpRuns; // by the look-up's bits and the marker before them
    THuffmanCode* m_table = nullptr;
    std::uint32_t m_alphabetSize;
    std::uint16_t m_entryCount = 0;
    std::int8_t m_alphabetBits;
    std::uint8_t m_maxCodeLength = 0;
    std::uint8_t m_raw;
};

extern template class THuffman<std::int8_t>;
extern template class THuffman<std::int16_t>;
