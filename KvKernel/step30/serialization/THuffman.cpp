#include "KvKernel/step30/serialization/THuffman.h"

#include "KvKernel/base/KvgMemory.h"

#include <algorithm>
#include <cstring>

template <class T>
THuffman<T>::THuffman(std::int8_t alphabetBits, std::uint8_t raw, const QZBitArray& source)
    : m_bits(source), m_alphabetSize(1u << alphabetBits), m_alphabetBits(alphabetBits), m_raw(raw) {}

template <class T> THuffman<T>::~THuffman() {
    FreeMemoryNoThrow(m_table);
}

template <class T> void THuffman<T>::AllocateTable() {
    FreeMemory(m_table);
    m_table = nullptr;
    m_table = static_cast<THuffmanCode*>(AllocateZeroed(std::size_t(m_alphabetSize) * sizeof(THuffmanCode)));
}

template <class T> bool THuffman<T>::WriteCodeTable() {
    std::uint32_t entries = 0;
    for (std::uint32_t s = 0; m_table && s < m_alphabetSize; ++s)
        entries += m_table[s].frequency != 0 ? 1 : 0;
    m_entryCount = static_cast<std::uint16_t>(entries);
    std::uint32_t width = 1;
    while ((1u << (width - 1)) < m_maxCodeLength)
        ++width;
    m_bits.WriteBits(entries, static_cast<std::uint32_t>(m_alphabetBits) + 1);
    m_bits.WriteBits(width, 8);
    for (std::uint32_t s = 0; m_table && s < m_alphabetSize; ++s) {
        if (m_table[s].frequency == 0)
            continue;
        m_bits.WriteBits(s, static_cast<std::uint32_t>(m_alphabetBits));
        m_bits.WriteBits(m_table[s].length, width);
        m_bits.WriteBits(m_table[s].code, m_table[s].length);
    }
    return true;
}

template <class T> bool THuffman<T>::ReadCodeTable() {
    FreeMemory(m_table);
    m_table = nullptr;
    m_tableRead = true;
    m_readEntries.Resize(0);
    std::uint32_t entries = 0;
    std::uint32_t width = 0;
    if (m_bits.ReadBits(static_cast<std::uint32_t>(m_alphabetBits) + 1, entries) != 0 || entries > kMaxEntries)
        return false;
    m_entryCount = static_cast<std::uint16_t>(entries);
    if (m_bits.ReadBits(8, width) != 0)
        return false;
    // Room for the entries the array can still hold, each at least its symbol's bits.
    const std::uint64_t fit = m_bits.GetRemainingBits() / std::uint32_t(m_alphabetBits > 0 ? m_alphabetBits : 1);
    m_readEntries.Reserve(static_cast<std::uint32_t>(fit < entries ? fit : entries));
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint32_t symbol = 0, length = 0, code = 0;
        if (m_bits.ReadBits(static_cast<std::uint32_t>(m_alphabetBits), symbol) != 0 ||
            m_bits.ReadBits(width, length) != 0 || length > kMaxCodeLength || m_bits.ReadBits(length, code) != 0)
            return false;
        m_readEntries.Append(ReadEntry{symbol % m_alphabetSize, code, length});
    }
    return true;
}

template <class T> bool THuffman<T>::CountFrequencies() {
    AllocateTable();
    for (const T& value : m_symbols) {
        std::int64_t index = value;
        if (index < 0)
            index += m_alphabetSize;
        if (index < 0 || index >= static_cast<std::int64_t>(m_alphabetSize))
            return false;
        ++m_table[index].frequency;
    }
    return true;
}

template <class T> void THuffman<T>::SetCode(std::uint32_t symbol, std::uint32_t code, std::uint8_t length) {
    KV_STRONG_ASSERT(m_table != nullptr && symbol < m_alphabetSize);
    m_table[symbol].code = code;
    m_table[symbol].length = length;
    if (length > m_maxCodeLength)
        m_maxCodeLength = length;
}

template <class T> std::int32_t THuffman<T>::NewNode(T symbol) {
    Node node;
    node.symbol = symbol;
    node.child[0] = node.child[1] = -1;
    return m_nodes.Append(node);
}

template <class T> bool THuffman<T>::BuildTree() {
    if (m_tableRead && !m_table) {
        // Ascending symbols, the last entry of a symbol standing for it, as a table filled entry by entry holds.
        ReadEntry* entries = m_readEntries.GetData();
        const std::uint32_t count = m_readEntries.GetCount();
        // Writers list the entries in ascending order already; the sort (which takes a buffer) is for the rest.
        const auto bySymbol = [](const ReadEntry& a, const ReadEntry& b) { return a.symbol < b.symbol; };
        if (!std::is_sorted(entries, entries + count, bySymbol))
            std::stable_sort(entries, entries + count, bySymbol);
        m_nodes.Resize(0);
        // A prefix code of count leaves takes count - 1 inner nodes; longer paths grow the array as they come.
        m_nodes.Reserve(2 * count + 1);
        NewNode(0);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i + 1 < count && entries[i + 1].symbol == entries[i].symbol)
                continue;
            if (entries[i].length >= 1)
                InsertCode(static_cast<T>(entries[i].symbol), entries[i].code, entries[i].length);
        }
        return true;
    }
    if (!m_table)
        return false;
    m_nodes.Resize(0);
    NewNode(0);
    for (std::uint32_t s = 0; s < m_alphabetSize; ++s) {
        if (m_table[s].length >= 1)
            InsertCode(static_cast<T>(s), m_table[s].code, m_table[s].length);
    }
    return true;
}

template <class T> void THuffman<T>::InsertCode(T symbol, std::uint32_t code, std::uint32_t length) {
    // The marker bit (bit length-1) is not part of the path; bit positions are taken modulo 32.
    if (length <= 1) {
        const std::int32_t leaf = NewNode(symbol);
        m_nodes.GetData()[0].child[(code >> 31) & 1u] = leaf;
        return;
    }
    std::int32_t node = 0;
    for (std::uint32_t j = length - 2; j >= 1; --j) {
        const std::uint32_t bit = (code >> (j % 32)) & 1u;
        std::int32_t next = m_nodes.GetData()[node].child[bit];
        if (next < 0) {
            next = NewNode(0);
            m_nodes.GetData()[node].child[bit] = next;
        }
        node = next;
    }
    const std::int32_t leaf = NewNode(symbol);
    m_nodes.GetData()[node].child[code & 1u] = leaf;
}

namespace {

// The cursor of a bit array as an index into its words, for reading a long run of bits with the state in locals.
// Taken only where the array's state is one that reading from its start reaches; then each bit read here is the
// bit QZBitArray::ReadBit would give, up to the same end.
class FlatCursor {
public:
    explicit FlatCursor(const QZBitArray& array) : m_data(array.words.GetData()), m_count(array.words.GetCount()) {
        const std::int64_t next = array.nextWordIndex;
        const std::uint32_t position = array.bitPosition;
        m_valid = next >= 0 && next <= static_cast<std::int64_t>(m_count) &&
                  (position == 0 || (next >= 1 && array.currentWord == m_data[next - 1]));
        if (!m_valid)
            return;
        m_start = m_position = position == 0 ? 32 * std::uint64_t(next) : 32 * std::uint64_t(next - 1) + position;
        const std::uint32_t last = array.lastWordBits;
        const std::uint64_t held = m_count == 0             ? 0
                                   : last == 0 || last > 31 ? 32 * std::uint64_t(m_count)
                                                            : 32 * std::uint64_t(m_count - 1) + last;
        // Past the last word's bit count, ReadBit goes on to the end of the word: not a run this cursor reads.
        m_valid = m_position <= held;
        m_end = held;
    }
    bool IsValid() const { return m_valid; }
    std::uint64_t Left() const { return m_end - m_position; }
    bool ReadBit(std::uint32_t& bit) {
        if (m_position == m_end)
            return false;
        bit = Peek(1);
        Skip(1);
        return true;
    }
    // The next n bits (1 to 32, no more than Left()), the first lowest: from a window of bits loaded ahead, which
    // is loaded again when it holds fewer.
    std::uint32_t Peek(std::uint32_t n) {
        if (m_windowBits < n)
            Load();
        return static_cast<std::uint32_t>(m_window & ((std::uint64_t(1) << n) - 1));
    }
    void Skip(std::uint32_t n) {
        m_position += n;
        if (n < m_windowBits) {
            m_window >>= n;
            m_windowBits -= n;
        } else {
            m_window = 0;
            m_windowBits = 0;
        }
    }
    // Leaves the array's cursor where ReadBit calls reading the same bits would.
    void Store(QZBitArray& array) const {
        if (!m_valid || m_position == m_start)
            return;
        array.nextWordIndex = static_cast<std::int32_t>((m_position + 31) >> 5);
        array.bitPosition = static_cast<std::uint8_t>(m_position & 31);
        array.currentWord = m_data[((m_position + 31) >> 5) - 1];
    }

private:
    // The bits from the position on, as one or two loads give them (57 or more while eight bytes are left; in the
    // last word, its bits and zeros above them).
    void Load() {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // The words' bytes in memory hold the bits in reading order: one load from the byte of the next bit.
        const std::uint64_t byte = m_position >> 3;
        if (byte + 8 <= 4 * std::uint64_t(m_count)) {
            std::uint64_t bytes;
            std::memcpy(&bytes, reinterpret_cast<const std::uint8_t*>(m_data) + byte, sizeof bytes);
            m_window = bytes >> (m_position & 7);
            m_windowBits = 64 - static_cast<std::uint32_t>(m_position & 7);
            return;
        }
#endif
        const std::uint64_t word = m_position >> 5;
        std::uint64_t value = m_data[word];
        std::uint32_t bits = 32;
        if (word + 1 < m_count) {
            value |= std::uint64_t(m_data[word + 1]) << 32;
            bits = 64;
        }
        m_window = value >> (m_position & 31);
        m_windowBits = bits - static_cast<std::uint32_t>(m_position & 31);
    }

    const std::uint32_t* m_data;
    std::uint32_t m_count;
    std::uint64_t m_window = 0;     // the bits from the position on, the next lowest
    std::uint32_t m_windowBits = 0; // how many of them are loaded
    bool m_valid = false;
    std::uint64_t m_start = 0;
    std::uint64_t m_position = 0;
    std::uint64_t m_end = 0;
};

} // namespace

template <class T> void THuffman<T>::BuildLookUp(std::uint32_t bits) {
    const Node* nodes = m_nodes.GetData();
    m_lookUp.Resize(0);
    m_lookUp.Resize(1u << bits);
    LookUp* table = m_lookUp.GetData();
    for (std::uint32_t pattern = 0; pattern < (1u << bits); ++pattern) {
        // The walk of the tree on these bits.
        LookUp entry{0, static_cast<std::uint8_t>(bits), kInner, 0};
        std::int32_t node = 0;
        for (std::uint32_t j = 0; j < bits; ++j) {
            const std::int32_t next = nodes[node].child[(pattern >> j) & 1u];
            if (next < 0) {
                entry = LookUp{0, static_cast<std::uint8_t>(j + 1), kAbsent, 0};
                break;
            }
            node = next;
            if (IsLeaf(node)) {
                entry =
                    LookUp{node, static_cast<std::uint8_t>(j + 1), kLeaf, static_cast<std::int16_t>(SymbolValue(node))};
                break;
            }
        }
        if (entry.kind == kInner)
            entry.node = node;
        table[pattern] = entry;
    }
    // Runs of whole symbols in a marker and the look-up's bits: each a marker of 1, then a walk to a leaf.
    const std::uint32_t width = bits + 1;
    m_lookUpRuns.Resize(0);
    m_lookUpRuns.Resize(1u << width);
    LookUpRun* runs = m_lookUpRuns.GetData();
    for (std::uint32_t pattern = 0; pattern < (1u << width); ++pattern) {
        LookUpRun run{};
        std::uint32_t position = 0;
        while (run.count < kRunLength && position < width && ((pattern >> position) & 1u)) {
            std::uint32_t j = position + 1;
            std::int32_t node = 0;
            bool leaf = false;
            while (j < width) {
                const std::int32_t next = nodes[node].child[(pattern >> j) & 1u];
                ++j;
                if (next < 0)
                    break;
                node = next;
                if (IsLeaf(node)) {
                    leaf = true;
                    break;
                }
            }
            if (!leaf)
                break;
            run.values[run.count++] = static_cast<T>(SymbolValue(node));
            position = j;
        }
        run.bits = static_cast<std::uint8_t>(position);
        runs[pattern] = run;
    }
}

template <class T> bool THuffman<T>::Decode() {
    return DecodeSymbols(true);
}

template <class T> bool THuffman<T>::DecodeBitByBit() {
    return DecodeSymbols(false);
}

template <class T> bool THuffman<T>::DecodeSymbols(bool byTable) {
    if (!m_table && !m_tableRead && !ReadCodeTable())
        return false;
    if (m_nodes.IsEmpty() && !BuildTree())
        return false;
    std::uint32_t count = 0;
    // Every symbol takes at least its marker bit: a count the array cannot hold is refused before sizing.
    if (m_bits.ReadBits(32, count) != 0 || count > m_bits.GetRemainingBits())
        return false;
    m_symbols.Clear();
    m_symbols.Resize(count);
    T* out = m_symbols.GetData();
    const Node* nodes = m_nodes.GetData();
    const bool rootEmpty = nodes[0].child[0] < 0 && nodes[0].child[1] < 0;

    FlatCursor cursor(m_bits);
    // A table for many symbols of a tree with leaves; none for a single entry.
    std::uint32_t lookUpBits = 0;
    if (byTable && cursor.IsValid() && m_entryCount != 1 && count >= kLookUpMinSymbols && !rootEmpty) {
        lookUpBits = kLookUpBits;
        BuildLookUp(lookUpBits);
    }
    if (lookUpBits == 0)
        return DecodeByWalk(0, count, rootEmpty);

    // Symbols by look-up while the array holds a marker and a whole look-up; the rest by the walk.
    const LookUp* lookUp = m_lookUp.GetData();
    const LookUpRun* runs = m_lookUpRuns.GetData();
    const std::uint32_t need = lookUpBits + 1;
    std::uint32_t i = 0;
    bool ok = true;
    for (; i < count && cursor.Left() >= need; ++i) {
        const std::uint32_t first = cursor.Peek(need);
        const LookUpRun& run = runs[first];
        if (run.count > 1 && count - i >= run.count) {
            for (std::uint32_t k = 0; k < run.count; ++k)
                out[i + k] = run.values[k];
            cursor.Skip(run.bits);
            i += run.count - 1;
            continue;
        }
        if (!(first & 1u)) {
            cursor.Skip(1);
            ok = false;
            break;
        }
        const LookUp& entry = lookUp[first >> 1];
        cursor.Skip(1u + entry.bits);
        if (entry.kind == kLeaf) {
            out[i] = static_cast<T>(entry.value);
            continue;
        }
        if (entry.kind == kAbsent) {
            // The root has a child (tables are made only then), so an absent child fails as in the walk.
            ok = false;
            break;
        }
        // A code longer than the look-up: on from its node.
        std::int32_t node = entry.node;
        while (!IsLeaf(node)) {
            std::uint32_t bit = 0;
            std::int32_t next = -1;
            if (!cursor.ReadBit(bit) || (next = nodes[node].child[bit]) < 0) {
                ok = false;
                break;
            }
            node = next;
        }
        if (!ok)
            break;
        out[i] = static_cast<T>(SymbolValue(node));
    }
    cursor.Store(m_bits);
    return ok && DecodeByWalk(i, count, rootEmpty);
}

template <class T> bool THuffman<T>::DecodeByWalk(std::uint32_t from, std::uint32_t count, bool rootEmpty) {
    T* out = m_symbols.GetData();
    const Node* nodes = m_nodes.GetData();
    for (std::uint32_t i = from; i < count; ++i) {
        std::uint32_t bit = 0;
        if (m_bits.ReadBit(bit) != 0 || bit != 1)
            return false;
        if (m_entryCount == 1) {
            const std::int32_t leaf = nodes[0].child[1] >= 0 ? nodes[0].child[1] : nodes[0].child[0];
            if (leaf < 0 || !IsLeaf(leaf))
                return false;
            out[i] = nodes[leaf].symbol; // a single-entry table stores its symbol as it is
            continue;
        }
        std::int32_t node = 0;
        do {
            if (m_bits.ReadBit(bit) != 0)
                return false;
            const std::int32_t next = nodes[node].child[bit];
            if (next < 0) {
                if (!rootEmpty)
                    return false;
                out[i] = nodes[0].symbol; // an empty table: this and the remaining symbols are 0
                return true;
            }
            node = next;
        } while (!IsLeaf(node));
        out[i] = static_cast<T>(SymbolValue(node));
    }
    return true;
}

template class THuffman<std::int8_t>;
template class THuffman<std::int16_t>;
