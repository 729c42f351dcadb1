/*
 * Maps ids and names to variants in a sorted map and saves the fields to and loads them from
 * chunked streams. Name look-ups first test for the "#n" form and pass those to the id functions,
 * so "#7" and id 7 reach the same field and no such name is ever stored as a name. The Get
 * functions create a missing field, while the Find functions return null. Positions follow key
 * order, ids first, and shift when fields are added or removed. Stored keys are ids or narrow
 * names whose text m_names owns; wide keys serve just for searching.
 */
#include "sdk/VarObject.h"

#include "sdk/J5Stream.h"
#include "sdk/J5TextCase.h"
#include "sdk/J5VarStream.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// "#id" names of id keys, shared by every object; the next such call overwrites it.
char g_idKeyName[16];

bool IsNamed(const VarKey& key) {
    return key.kind != VarKey::kId;
}

// Valid for named keys in the map, which are always narrow. A wide look-up key must not be passed
// here.
const char* NameOf(const VarKey& key) {
    return static_cast<const char*>(key.name);
}

} // namespace

VarObject::~VarObject() {
    Clear();
}

void VarObject::DeleteThis() {
    delete this;
}

const char* VarObject::GetTypeName() {
    return "VAROBJECT";
}

bool VarObject::IsTypeOf(const char* name) {
    if (name && CompareNarrowNoCase(name, "VAROBJECT", UINT32_MAX) == 0)
        return true;
    return j5_REFSOURCE::IsTypeOf(name);
}

// Growing the vector moves the owning pointers but not the texts, so pointers already held by map
// keys stay valid.
const char* VarObject::StoreName(const char* name) {
    const std::size_t length = std::strlen(name);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), name, length + 1);
    m_names.push_back(std::move(copy));
    return m_names.back().get();
}

j5_var& VarObject::Get(const VarKey& key, const char* storedName) {
    auto it = m_fields.find(key);
    if (it != m_fields.end())
        return it->second;
    // The look-up key may point at the caller's text or a temporary, so a new field gets a key on
    // its own copy. An existing field keeps its first spelling: asking for "NAME" after "Name"
    // finds the same field, still listed as "Name".
    const VarKey stored = key.kind == VarKey::kId ? key : VarKey::Narrow(StoreName(storedName));
    return m_fields.emplace(stored, j5_var()).first->second;
}

j5_var* VarObject::Find(const VarKey& key) {
    auto it = m_fields.find(key);
    return it == m_fields.end() ? nullptr : &it->second;
}

bool VarObject::Remove(const VarKey& key) {
    auto it = m_fields.find(key);
    if (it == m_fields.end())
        return false;
    it->second.Clear();
    m_fields.erase(it);
    return true;
}

// Steps through the map from its start, so the cost grows with the position. Positions out of
// range give end(), which callers must test before use.
VarObject::FieldMap::iterator VarObject::At(int position) {
    if (position < 0 || position >= static_cast<int>(m_fields.size()))
        return m_fields.end();
    return std::next(m_fields.begin(), position);
}

j5_var& VarObject::GetFieldW(const char16_t* name) {
    if (!name)
        name = u"";
    std::int32_t id;
    if (ParseIdName(name, &id))
        return GetField(id);
    // The search uses the wide text directly, so the UTF-8 conversion is paid for just when a
    // field has to be made.
    if (j5_var* found = Find(VarKey::Wide(name)))
        return *found;
    const std::string utf8 = WideNameToUtf8(name);
    return Get(VarKey::Narrow(utf8.c_str()), utf8.c_str());
}

j5_var& VarObject::GetFieldA(const char* name) {
    // A null name is treated as the empty name, which is a valid key of its own.
    if (!name)
        name = "";
    std::int32_t id;
    if (ParseIdName(name, &id))
        return GetField(id);
    return Get(VarKey::Narrow(name), name);
}

j5_var& VarObject::GetField(int id) {
    return Get(VarKey::Id(id), nullptr);
}

j5_var* VarObject::FindFieldW(const char16_t* name) {
    if (!name)
        name = u"";
    std::int32_t id;
    return ParseIdName(name, &id) ? FindField(id) : Find(VarKey::Wide(name));
}

j5_var* VarObject::FindFieldA(const char* name) {
    if (!name)
        name = "";
    std::int32_t id;
    return ParseIdName(name, &id) ? FindField(id) : Find(VarKey::Narrow(name));
}

j5_var* VarObject::FindField(int id) {
    return Find(VarKey::Id(id));
}

// Leaves out as it was when the position is out of range.
j5_var& VarObject::GetKeyVariant(j5_var& out, int position) {
    auto it = At(position);
    if (it == m_fields.end())
        return out;
    if (IsNamed(it->first))
        out.SetString(NameOf(it->first));
    else
        out.SetInt(it->first.id);
    return out;
}

// With an id pointer, a named key returns its name and sets *id to 0, while an id key returns null
// and sets *id. Without one, an id key is returned as text such as "#12". A position out of range
// returns null and does not write *id.
const char* VarObject::GetKeyName(int position, int* id) {
    auto it = At(position);
    if (it == m_fields.end())
        return nullptr;
    if (IsNamed(it->first)) {
        if (id)
            *id = 0;
        return NameOf(it->first);
    }
    if (id) {
        *id = it->first.id;
        return nullptr;
    }
    // The longest text, "#-2147483648", takes 13 bytes with its terminator and fits the buffer.
    std::snprintf(g_idKeyName, sizeof g_idKeyName, "#%d", it->first.id);
    return g_idKeyName;
}

j5_var* VarObject::GetKeyAndValue(int position, j5_var& key) {
    // The key is reset before the position is checked, so an out-of-range call does not leave an
    // earlier key in it.
    key.Clear();
    key.Init();
    auto it = At(position);
    if (it == m_fields.end())
        return nullptr;
    GetKeyVariant(key, position);
    return &it->second;
}

j5_var* VarObject::GetValueAt(int position) {
    auto it = At(position);
    return it == m_fields.end() ? nullptr : &it->second;
}

int VarObject::GetCount() {
    return static_cast<int>(m_fields.size());
}

bool VarObject::RemoveFieldW(const char16_t* name) {
    if (!name)
        name = u"";
    std::int32_t id;
    return ParseIdName(name, &id) ? RemoveField(id) : Remove(VarKey::Wide(name));
}

bool VarObject::RemoveFieldA(const char* name) {
    if (!name)
        name = "";
    std::int32_t id;
    return ParseIdName(name, &id) ? RemoveField(id) : Remove(VarKey::Narrow(name));
}

bool VarObject::RemoveField(int id) {
    return Remove(VarKey::Id(id));
}

bool VarObject::RemoveAt(int position) {
    auto it = At(position);
    if (it == m_fields.end())
        return false;
    it->second.Clear();
    m_fields.erase(it);
    return true;
}

bool VarObject::CopyFieldsTo(j5_varObject* target, int overwrite) {
    // Copying onto itself must stop here, because the loop would clear each field before copying
    // from it.
    if (!target || target == this)
        return true;
    for (auto& [key, value] : m_fields) {
        const bool named = IsNamed(key);
        // Without overwrite, a field the target already has keeps its value, even if that value is
        // empty. The test uses Find because Get would create the field.
        if (!overwrite && (named ? target->FindFieldA(NameOf(key)) : target->FindField(key.id)))
            continue;
        j5_var& field = named ? target->GetFieldA(NameOf(key)) : target->GetField(key.id);
        field.Clear();
        field.Init();
        field.Copy(value);
    }
    return true;
}

void VarObject::Clear() {
    for (auto& field : m_fields)
        field.second.Clear();
    // The map goes before the names because its keys point into those texts.
    m_fields.clear();
    m_names.clear();
}

j5_varObject* VarObject::Clone(int flag) {
    auto* clone = new VarObject;
    for (auto& [key, value] : m_fields) {
        j5_var& field = IsNamed(key) ? clone->GetFieldA(NameOf(key)) : clone->GetField(key.id);
        field.Copy(value);
        // Detach works on the copy in the clone, so this object's own value is not the one being
        // detached.
        field.Detach(flag);
    }
    return clone;
}

bool VarObject::IsEqual(j5_varObject* other) {
    // Keys are unique, so with equal counts, finding each of this object's keys in the other one
    // proves that the key sets match. No second pass the other way is needed.
    if (!other || other->GetCount() != GetCount())
        return false;
    for (auto& [key, value] : m_fields) {
        const j5_var* theirs = IsNamed(key) ? other->FindFieldA(NameOf(key)) : other->FindField(key.id);
        if (!theirs || !value.IsEqual(*theirs))
            return false;
    }
    return true;
}

J5RESULT VarObject::Save(j5_STREAM* stream, j5_CONTEXT context) {
    stream->BeginChunk(J5_CHUNK_FIELDS);
    WriteCompactInt(stream, GetCount());
    for (auto& [key, value] : m_fields) {
        // The key comes before its value, the order in which loadField reads them back.
        if (IsNamed(key))
            WriteCountedString(stream, NameOf(key), -1);
        else
            WriteIdKey(stream, key.id);
        SaveVariant(stream, value, context);
    }
    stream->EndChunk();
    return J5_OK;
}

J5RESULT VarObject::Load(j5_STREAM* stream, j5_CONTEXT context) {
    Clear();
    // One key and record; false when the key cannot be read.
    auto loadField = [&]() {
        std::string name;
        std::int32_t id = 0;
        const KeyRead key = ReadKey(stream, name, &id);
        if (key == KeyRead::kUnreadable)
            return false;
        // Fields are reached through the normal getters, so a stored name of the form "#7" lands
        // in id 7, and a repeated key loads into the field already there.
        LoadVariant(stream, key == KeyRead::kId ? GetField(id) : GetFieldA(name.c_str()), context);
        return true;
    };
    while (stream->HasMoreChunks()) {
        const std::uint16_t id = stream->OpenNextChunk(0);
        if (id == J5_CHUNK_FIELDS) {
            const std::int32_t count = ReadCompactInt(stream);
            // The count must not exceed the chunk's size in bytes, which bounds the loop on
            // damaged data. An unreadable key ends this chunk early, since the start of the next
            // record is then unknown; fields already read stay, and the result is still J5_OK.
            if (count > 0 && static_cast<std::uint32_t>(count) <= stream->GetChunkSize())
                for (std::int32_t i = 0; i < count && loadField(); ++i) {
                }
        } else if (id == J5_CHUNK_FIELD) {
            loadField();
        }
        stream->EndChunk();
    }
    return J5_OK;
}
