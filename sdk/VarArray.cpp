/*
 * Keeps a growable list of variants in a deque and saves it to and loads it from chunked streams.
 * New elements are first added empty and then filled in place, whether by Append, Load or a caller
 * holding the reference from GetAt. Variants are cleared explicitly before Clear drops them.
 */
#include "sdk/VarArray.h"

#include "sdk/J5Exception.h"
#include "sdk/J5Stream.h"
#include "sdk/J5TextCase.h"
#include "sdk/J5VarStream.h"

#include <algorithm>
#include <cstdint>

VarArray::~VarArray() {
    Clear();
}

void VarArray::DeleteThis() {
    delete this;
}

const char* VarArray::GetTypeName() {
    return "VARARRAY";
}

bool VarArray::IsTypeOf(const char* name) {
    if (name && CompareNarrowNoCase(name, "VARARRAY", UINT32_MAX) == 0)
        return true;
    return j5_REFSOURCE::IsTypeOf(name);
}

// Negative indexes count from the end, and the index one past the end adds an empty element. With
// 3 elements, -1 gives element 2, 3 appends, and both -4 and 4 throw. Reading at GetCount()
// therefore changes the array.
j5_var& VarArray::GetAt(int index) {
    const int count = GetCount();
    if (index < 0)
        index += count;
    if (index == count) {
        m_elements.emplace_back();
        return m_elements.back();
    }
    if (index < 0 || index > count)
        throw j5_EXCEPTION("VarArray: invalid array index");
    return m_elements[static_cast<std::size_t>(index)];
}

void VarArray::Clear() {
    for (j5_var& element : m_elements)
        element.Clear();
    m_elements.clear();
}

int VarArray::GetCount() {
    return static_cast<int>(m_elements.size());
}

void VarArray::Resize(int count) {
    m_elements.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void VarArray::Append(const j5_var& value) {
    // The value may be an element of this same array: growing a deque at its end leaves references
    // to its elements valid, so it can still be copied afterwards.
    m_elements.emplace_back();
    m_elements.back().Copy(value);
}

j5_varArray* VarArray::Clone(int flag) {
    auto* clone = new VarArray;
    for (const j5_var& element : m_elements) {
        clone->Append(element);
        // Detach acts on the clone's copy, never on the source element. The caller receives the
        // clone with its initial reference.
        clone->m_elements.back().Detach(flag);
    }
    return clone;
}

bool VarArray::IsEqual(j5_varArray* other) {
    // Equal counts also keep the loop's indexes below the other array's end, where GetAt could
    // append to it.
    if (!other || other->GetCount() != GetCount())
        return false;
    for (int i = 0; i < GetCount(); ++i)
        if (!m_elements[static_cast<std::size_t>(i)].IsEqual(other->GetAt(i)))
            return false;
    return true;
}

int VarArray::RemoveRange(int index, int count) {
    if (index < 0 || count <= 0 || index >= GetCount())
        return 0;
    // The range is clipped at the end: with 5 elements, index 3 and count 10 remove 2. Negative
    // indexes are refused here, unlike in GetAt.
    const int removed = std::min(count, GetCount() - index);
    const auto first = m_elements.begin() + index;
    m_elements.erase(first, first + removed);
    return removed;
}

J5RESULT VarArray::Save(j5_STREAM* stream, j5_CONTEXT context) {
    stream->BeginChunk(J5_CHUNK_ARRAY);
    WriteCompactInt(stream, GetCount());
    for (const j5_var& element : m_elements)
        SaveVariant(stream, element, context);
    stream->EndChunk();
    return J5_OK;
}

J5RESULT VarArray::Load(j5_STREAM* stream, j5_CONTEXT context) {
    Clear();
    while (stream->HasMoreChunks()) {
        const std::uint16_t id = stream->OpenNextChunk(0);
        if (id == J5_CHUNK_ARRAY) {
            const std::int32_t count = ReadCompactInt(stream);
            // A count larger than the chunk's size in bytes is taken as invalid and adds nothing,
            // which bounds the loop on damaged data. Loading then goes on with the next chunk.
            if (count > 0 && static_cast<std::uint32_t>(count) <= stream->GetChunkSize())
                for (std::int32_t i = 0; i < count; ++i) {
                    m_elements.emplace_back();
                    LoadVariant(stream, m_elements.back(), context);
                }
        } else if (id == J5_CHUNK_ELEMENT) {
            m_elements.emplace_back();
            LoadVariant(stream, m_elements.back(), context);
        }
        stream->EndChunk();
    }
    return J5_OK;
}
