// The SDK's keyed record of variant fields.
#pragma once

#include "sdk/J5Var.h"
#include "sdk/J5VarObjectInterface.h"
#include "sdk/VarKey.h"

#include <map>
#include <memory>
#include <vector>

class J5_EXPORT VarObject final : public j5_varObject {
public:
    // A new empty object with reference count 1.
    VarObject() = default;

    void DeleteThis() override;
    const char* GetTypeName() override;
    // "VAROBJECT" in any letter case, else the reference source's answer.
    bool IsTypeOf(const char* name) override;
    // Chunk 4114: the field count, then each field's key and variant record in key order.
    J5RESULT Save(j5_STREAM* stream, j5_CONTEXT context) override;
    // Reads 4114 and 4116 chunks (adding or replacing fields), passing over others; always 1.
    J5RESULT Load(j5_STREAM* stream, j5_CONTEXT context) override;

    j5_var& GetFieldW(const char16_t* name) override;
    j5_var& GetFieldA(const char* name) override;
    j5_var& GetField(int id) override;
    j5_var* FindFieldW(const char16_t* name) override;
    j5_var* FindFieldA(const char* name) override;
    j5_var* FindField(int id) override;
    j5_var& GetKeyVariant(j5_var& out, int position) override;
    const char* GetKeyName(int position, int* id) override;
    j5_var* GetKeyAndValue(int position, j5_var& key) override;
    j5_var* GetValueAt(int position) override;
    int GetCount() override;
    bool RemoveFieldW(const char16_t* name) override;
    bool RemoveFieldA(const char* name) override;
    bool RemoveField(int id) override;
    bool RemoveAt(int position) override;
    bool CopyFieldsTo(j5_varObject* target, int overwrite) override;
    void Clear() override;
    j5_varObject* Clone(int flag) override;
    bool IsEqual(j5_varObject* other) override;

private:
    using FieldMap = std::map<VarKey, j5_var, VarKeyLess>;

    ~VarObject();
    // The field of a look-up key, made with a stored copy of the name when absent.
    j5_var& Get(const VarKey& key, const char* storedName);
    j5_var* Find(const VarKey& key);
    bool Remove(const VarKey& key);
    FieldMap::iterator At(int position);
    const char* StoreName(const char* name);

    // Field names point into these texts, which stay until Clear or destruction.
    std::vector<std::unique_ptr<char[]>> m_names;
    FieldMap m_fields;
};
