// The modeller codes and name of a model file.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrays.h"

class KvDeserialization;

class KvModellerInformation : public KvMemoryManageableObject {
public:
    KvModellerInformation();
    KvModellerInformation(const KvModellerInformation& other) = default;
    ~KvModellerInformation() override;

    // The first code, or 0 when there is none.
    std::int32_t GetFirstArrayEntry() const;
    KvgArrayOfInt& GetCodes() { return m_codes; }
    const KvString& GetName() const { return m_name; }
    void SetName(const KvString& name) { m_name = name; }

    // From version 3148 a code count and the codes, before it one code; then the name. true or false.
    [[nodiscard]] virtual bool Read(KvDeserialization& reader);

private:
    KvgArrayOfInt m_codes;
    KvString m_name;
};
