// The PRC attributes of an entity, attached to it as additional data of id 11000.
#pragma once

#include "KvKernel/base/KvgAdditionalData.h"
#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/KvModellerAttribute.h"

#include <cstdint>

class KvString;
class KvgDeserialization;

class KvArrayOfModellerAttributes : public KvgAdditionalData {
public:
    static constexpr std::uint32_t kClassId = 1001002;

    // Id 11000, copied with its owner, read from a file.
    KvArrayOfModellerAttributes();
    KvArrayOfModellerAttributes(const KvArrayOfModellerAttributes& other);
    ~KvArrayOfModellerAttributes() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    // Same id and flags, with a deep copy of the attributes.
    KvgAdditionalData* Clone() const override;
    // The plain additional-data header.
    [[nodiscard]] bool Read(KvgDeserialization& reader);

    std::uint32_t GetCount() const { return m_attributes.GetCount(); }
    // The attribute at the index; an index outside the list throws KvStrongAssertFailed.
    KvModellerAttribute& GetAt(int index);
    const KvModellerAttribute& GetAt(int index) const;
    // Appends a copy; a full array grows to 5 below 5, count + 5 below 50, else count + count / 10.
    void Append(const KvModellerAttribute& attribute);
    // Removes the attribute at the index (later ones move down); an index outside the list does nothing.
    void RemoveAt(int index);
    // Makes the capacity exactly n, keeping the first attributes up to that number.
    void SetCapacity(std::uint32_t n);
    std::uint32_t GetCapacity() const { return m_attributes.GetCapacity(); }

    // Index of the first attribute whose display title equals the text; -1 when none.
    int FindByTitle(const char16_t* title) const;

private:
    // Kernel storage: every slot up to the capacity is a constructed attribute.
    KvgArray<KvModellerAttribute> m_attributes;
};

// Appends every source attribute to the target; by title, a target attribute with the same display title is
// assigned the source attribute instead.
void MergeModellerAttributes(const KvArrayOfModellerAttributes& source, KvArrayOfModellerAttributes& target,
                             bool byTitle);

// The asctime text (without its line feed) of a time in seconds since 1970, UTC; false when it cannot be made.
bool FormatTime(std::int64_t seconds, KvString& out);
