// Annotation entities: items wrapping one markup (504), sets of annotations (505), tree elements and reference
// frames carrying markup linked items (506).
#pragma once

#include "KvKernel/KvKGeom/serialization/KvReadLimits.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvStep.h"

class KvMarkup;

class KvAnnotationEntity : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000700;

    KvAnnotationEntity() noexcept = default;
    ~KvAnnotationEntity() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The KvStep part and the registration in the current file-structure context. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    virtual bool IsAnnotationSet() const { return false; }
    // Appends the markups reached (each once) and, when given, the annotations visited (each once).
    virtual void CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations);
    // A deep copy (count 0). With old and new markup arrays of one count, a markup found in the first at i is
    // replaced by the second's element i; else markups are copied.
    virtual KvAnnotationEntity* Clone(const KvgArrayOfHandle* oldMarkups, const KvgArrayOfHandle* newMarkups) const;
    // A copy sharing the contents.
    virtual KvAnnotationEntity* CloneShallow() const;

protected:
    KvAnnotationEntity(const KvAnnotationEntity& other) : KvStep(other) {}
};

class KvAnnotationItem : public KvAnnotationEntity {
public:
    static constexpr std::uint32_t kClassId = 1000701;
    static constexpr std::uint32_t kPRCType = 504;

    KvAnnotationItem() noexcept = default;
    ~KvAnnotationItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    void CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations) override;
    KvAnnotationEntity* Clone(const KvgArrayOfHandle* oldMarkups, const KvgArrayOfHandle* newMarkups) const override;
    KvAnnotationEntity* CloneShallow() const override;

    KvHandle* GetMarkupSlot() { return &m_markup; }
    KvMarkup* GetMarkup() const;
    void SetMarkup(KvMarkup* markup);

private:
    KvAnnotationItem(const KvAnnotationItem& other) : KvAnnotationEntity(other) {}

    KvHandle m_markup;
};

class KvAnnotationSet : public KvAnnotationEntity {
public:
    static constexpr std::uint32_t kClassId = 1000702;
    static constexpr std::uint32_t kPRCType = 505;
    // Sets nest no deeper than this in a file.
    static constexpr std::uint32_t kMaxReadDepth = kKvMaxAnnotationSetDepth;

    KvAnnotationSet() noexcept = default;
    ~KvAnnotationSet() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    bool IsAnnotationSet() const override { return true; }
    void CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations) override;
    KvAnnotationEntity* Clone(const KvgArrayOfHandle* oldMarkups, const KvgArrayOfHandle* newMarkups) const override;
    KvAnnotationEntity* CloneShallow() const override;

    KvgArrayOfHandle& GetAnnotations() { return m_annotations; }

private:
    KvAnnotationSet(const KvAnnotationSet& other) : KvAnnotationEntity(other), m_annotations(other.m_annotations) {}

    KvgArrayOfHandle m_annotations;
};

class KvAnnotationTreeElement : public KvAnnotationEntity {
public:
    static constexpr std::uint32_t kClassId = 1000710;
    static constexpr std::uint32_t kPRCType = 506;

    KvAnnotationTreeElement() noexcept = default;
    ~KvAnnotationTreeElement() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
    // The common part, then the linked items (shared). true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    KvAnnotationEntity* Clone(const KvgArrayOfHandle* oldMarkups, const KvgArrayOfHandle* newMarkups) const override;
    KvAnnotationEntity* CloneShallow() const override;
    virtual bool IsReferenceFrame() const { return false; }

    KvgArrayOfHandle& GetLinkedItems() { return m_linkedItems; }

protected:
    // The KvStep part and copies of the linked items.
    KvAnnotationTreeElement(const KvAnnotationTreeElement& other, bool copyItems);

    KvgArrayOfHandle m_linkedItems;
};

class KvReferenceFrame : public KvAnnotationTreeElement {
public:
    static constexpr std::uint32_t kClassId = 1000711;

    KvReferenceFrame() noexcept = default;
    ~KvReferenceFrame() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    // The tree element part, schema extension 506, the user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    KvAnnotationEntity* Clone(const KvgArrayOfHandle* oldMarkups, const KvgArrayOfHandle* newMarkups) const override;
    KvAnnotationEntity* CloneShallow() const override;
    bool IsReferenceFrame() const override { return true; }

    KvgArrayOfHandle& GetSecondArray() { return m_second; }

private:
    KvReferenceFrame(const KvReferenceFrame& other, bool copyItems)
        : KvAnnotationTreeElement(other, copyItems), m_second(other.m_second) {}

    KvgArrayOfHandle m_second;
};

// Asks each annotation entity of the list (null and other entries passed over) for its markups.
void CollectAnnotationMarkups(const KvgArrayOfHandle& annotations, KvgArrayOfHandle& markups,
                              KvgArrayOfHandle* visited);

// The annotation entity of the next record (504, 505 or 506), handed out with count 0; null for code 0 or a code
// read past through the schema. true or false.
[[nodiscard]] bool ReadAnnotationEntity(KvDeserialization& reader, KvAnnotationEntity*& out);
