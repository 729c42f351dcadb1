// The set item (PRC type 239): a group of representation items, with the cached union of their boxes.
#pragma once

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvRepresentationItem.h"

#include <cstdint>

class KvSet : public KvRepresentationItem {
public:
    static constexpr std::uint32_t kClassId = 1000067;
    static constexpr std::uint32_t kPRCType = 239;
    // The kind word of every set this system builds.
    static constexpr std::uint32_t kDefaultKind = 1000054;

    KvSet() noexcept = default;
    // The item copy sharing the elements, with the box, its valid byte and the kind; no extra handle.
    KvSet(const KvSet& other);
    ~KvSet() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The item content, the element count and the elements, schema extension 239 and the user data (whose
    // failure is ignored). true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The B-rep models of the elements, recursively, in element order. 0.
    int CollectBrepModels(KvgArrayOfPointer& models) override;
    // The element count.
    std::uint32_t CountItems() const override;
    std::uint32_t CountItemsSecond() const override;
    // The union of the element boxes, computed once; -1, the output untouched, while no element gives a box.
    std::int32_t GetBoundingBox(KvBoundingBox& box, std::uint8_t flag) override;
    // Tessellates the elements with the request's parameters, the chord tolerance taken from the set's own box
    // when it has one; the request gets its parameters back. 0.
    std::int32_t ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) override;
    KvRepresentationItem* Clone() const override;
    KvRepresentationItem* CloneSecond() const override;

    KvgArrayOfHandle& GetElements() { return m_elements; }
    const KvgArrayOfHandle& GetElements() const { return m_elements; }
    // Element i; null for a null entry. An index outside the set throws KvStrongAssertFailed.
    KvRepresentationItem* GetElement(int index) const;
    bool IsBoxValid() const { return m_boxValid != 0; }
    std::uint32_t GetKind() const { return m_kind; }

private:
    KvgArrayOfHandle m_elements;
    std::uint8_t m_boxValid = 0;
    KvBoundingBox m_box;
    std::uint32_t m_kind = kDefaultKind;
    // Released with the set, never copied; nothing sets it.
    KvHandle m_extra;
};
