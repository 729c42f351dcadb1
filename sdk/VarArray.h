// The SDK's ordered list of variants.
#pragma once

#include "sdk/J5Var.h"
#include "sdk/J5VarArrayInterface.h"

#include <deque>

class J5_EXPORT VarArray final : public j5_varArray {
public:
    // A new empty array with reference count 1.
    VarArray() = default;

    void DeleteThis() override;
    const char* GetTypeName() override;
    // "VARARRAY" in any letter case, else the reference source's answer.
    bool IsTypeOf(const char* name) override;
    // Chunk 4113: the element count, then each element's variant record.
    J5RESULT Save(j5_STREAM* stream, j5_CONTEXT context) override;
    // Reads 4113 and 4115 chunks, appending in stream order and passing over others; always 1.
    J5RESULT Load(j5_STREAM* stream, j5_CONTEXT context) override;

    j5_var& GetAt(int index) override;
    void Clear() override;
    int GetCount() override;
    void Resize(int count) override;
    void Append(const j5_var& value) override;
    j5_varArray* Clone(int flag) override;
    bool IsEqual(j5_varArray* other) override;
    int RemoveRange(int index, int count) override;

private:
    ~VarArray();

    // A deque keeps references to elements valid while elements are appended.
    std::deque<j5_var> m_elements;
};
