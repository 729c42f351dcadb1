/*
 * Keeps the records in one vector, found by binary search on the file-structure id. Insert is what
 * keeps the ids ascending and free of duplicates; InsertAt stores at whatever index it is given,
 * so a direct call with a wrong index breaks later searches.
 */
#include "KvKernel/step30/KvFileStructureOrigins.h"

KvFileStructureOrigins& KvFileStructureOrigins::operator=(const KvFileStructureOrigins& other) {
    if (this != &other) {
        if (m_elements.capacity() < other.m_elements.size())
            Reserve(static_cast<std::uint32_t>(other.m_elements.size()));
        m_elements.resize(other.m_elements.size());
        for (std::size_t i = 0; i < m_elements.size(); ++i)
            m_elements[i] = other.m_elements[i];
    }
    return *this;
}

void KvFileStructureOrigins::Clear() {
    // Swapping with a temporary gives the storage back too, which clear() would not do.
    std::vector<KvPRCBaseWithFileStructure>().swap(m_elements);
}

void KvFileStructureOrigins::Reserve(std::uint32_t n) {
    if (n > m_elements.capacity())
        m_elements.reserve(n);
}

void KvFileStructureOrigins::Grow() {
    const std::uint32_t count = GetCount();
    // Small lists grow by five, larger ones by about a tenth: 3 gives 5, 20 gives 25, 100 gives
    // 111.
    Reserve(count < 5 ? 5 : count < 50 ? count + 5 : (count + 1) + (count + 1) / 10);
}

std::uint32_t KvFileStructureOrigins::Insert(const KvPRCBaseWithFileStructure& key) {
    const KvUniqueId& id = key.GetFileStructureId();
    if (id.IsZero())
        return 0xFFFFFFFFu;
    std::uint32_t low = 0;
    std::uint32_t high = GetCount();
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const int order = CompareUniqueIds(m_elements[middle].GetFileStructureId(), id);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // The id is new here. Scanning from the end finds the last smaller id, and the key goes right
    // behind it.
    for (std::uint32_t i = GetCount(); i > 0; --i) {
        if (CompareUniqueIds(id, m_elements[i - 1].GetFileStructureId()) > 0) {
            InsertAt(i, key);
            return i;
        }
    }
    InsertAt(0, key);
    return 0;
}

void KvFileStructureOrigins::InsertAt(std::uint32_t index, const KvPRCBaseWithFileStructure& key) {
    // The key may be an element of this list: copy it before anything moves.
    KvPRCBaseWithFileStructure copy;
    copy = key;
    if (index >= GetCount()) {
        if (index + 1 > m_elements.capacity())
            Reserve(index + 1);
        // An index past the end fills the gap with default records.
        m_elements.resize(std::size_t(index) + 1);
        m_elements[index] = copy;
        return;
    }
    if (m_elements.size() == m_elements.capacity())
        Grow();
    m_elements.emplace_back();
    // Runs from the end downwards, so that each element is copied before its slot is overwritten.
    for (std::size_t i = m_elements.size() - 1; i > index; --i)
        m_elements[i] = m_elements[i - 1];
    m_elements[index] = copy;
}

const KvPRCBaseWithFileStructure& KvFileStructureOrigins::GetAt(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_elements.size()) {
        static const KvPRCBaseWithFileStructure* empty = new KvPRCBaseWithFileStructure;
        return *empty;
    }
    return m_elements[static_cast<std::size_t>(index)];
}
