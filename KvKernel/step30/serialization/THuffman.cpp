#include "KvKernel/step30/serialization/THuffman.h"

#include "KvKernel/base/KvgMemory.h"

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
    AllocateTable();
    std::uint32_t entries = 0;
    std::uint32_t width = 0;
    if (m_bits.ReadBits(static_cast<std::uint32_t>(m_alphabetBits) + 1, entries) != 0 || entries > kMaxEntries)
        return false;
    m_entryCount = static_cast<std::uint16_t>(entries);
    if (m_bits.ReadBits(8, width) != 0)
        return false;
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint32_t symbol = 0, length = 0, code = 0;
        if (m_bits.ReadBits(static_cast<std::uint32_t>(m_alphabetBits), symbol) != 0 ||
            m_bits.ReadBits(width, length) != 0 || length > kMaxCodeLength || m_bits.ReadBits(length, code) != 0)
            return false;
        m_table[symbol % m_alphabetSize].code = code;
        m_table[symbol % m_alphabetSize].length = static_cast<std::uint8_t>(length);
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

template <class T> bool THuffman<T>::Decode() {
    if (!m_table && !ReadCodeTable())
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
    const std::int32_t half = 1 << (m_alphabetBits - 1);
    for (std::uint32_t i = 0; i < count; ++i) {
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
        std::int32_t value = nodes[node].symbol;
        if (!m_raw && value >= half)
            value -= 2 * half;
        out[i] = static_cast<T>(value);
    }
    return true;
}

template class THuffman<std::int8_t>;
template class THuffman<std::int16_t>;
