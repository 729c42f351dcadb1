// The part definition (PRC type 311): the representation items, annotations and views of a product.
#pragma once

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvProductTessellation.h"
#include "KvKernel/step30/KvStep.h"

#include <cstdint>

class KvReadParameters;
class KvRepresentationItem;
class KvTessellationRun;

// Many product occurrences may share one part definition through their handles.
class KvPartDefinition : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000902;
    static constexpr std::uint32_t kPRCType = 311;

    KvPartDefinition() noexcept = default;
    KvPartDefinition(const KvPartDefinition&) = delete;
    KvPartDefinition& operator=(const KvPartDefinition&) = delete;
    ~KvPartDefinition() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The PRC base with graphics, the box, the items, the markup block, the views, schema extension 311 and the
    // user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // Appends the item (nothing for null), first giving it a default name record when it has none. With the mark
    // the item is marked as held by a part definition (behaviour bit 15); an item marked already is copied and the
    // marked copy appended instead. The answer is the append's position, -1 for null.
    virtual int AddRepresentationItem(KvRepresentationItem* item, bool mark);
    // The sum of the items' item counts (a set counts its elements).
    virtual std::uint32_t CountItems() const;
    virtual std::uint32_t CountItemsSecond() const;
    // Grows the box to hold the point; an empty box becomes the point.
    virtual void ExtendBoundingBox(double x, double y, double z);

    // Appends unless the same entity is listed.
    void AddAnnotation(KvStep* annotation);
    // The markups (each once) of the annotation entities and, when given, the entities visited. 0.
    int CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations);
    void AddView(KvStep* view) { m_views.Append(KvHandle(view)); }

    // Nothing without the read parameters' tessellate flag (0). Otherwise a product tessellation copying the
    // parameters and their options is built and every item is tessellated with it in the run (TessellateItems);
    // when that answers 0 the product tessellation replaces the part's, else it is dropped. The answer is
    // TessellateItems'.
    int TessellateItemsForRead(const KvReadParameters& parameters, KvTessellationRun& run);
    // Tessellates every item with the product tessellation's settings and a new edge map for it, so that faces of
    // different items share their edges' samples. The run is installed for the thread meanwhile: its tolerances
    // are the ones the samplers work to and each item's tessellation goes to its mesh sink. At release level 2 or
    // more, a topology context whose bodies all belong to this part's items loses its bodies' connexes once every
    // item using it is tessellated. 0.
    int TessellateItems(KvProductTessellation& tessellation, KvTessellationRun& run);

    // The representation items, in file order.
    const KvgArrayOfHandle& GetRepresentationItems() const { return m_items; }
    KvgArrayOfHandle& GetRepresentationItems() { return m_items; }
    KvRepresentationItem* GetItem(int index) const;
    KvgArrayOfHandle& GetAnnotations() { return m_annotations; }
    KvgArrayOfHandle& GetViews() { return m_views; }
    const KvBoundingBox& GetBoundingBox() const { return m_box; }
    void SetBoundingBox(const KvBoundingBox& box) { m_box = box; }
    // Null until the reader attaches one.
    KvProductTessellation* GetProductTessellation() const { return m_productTessellation.Get(); }

private:
    KvgArrayOfHandle m_items;
    KvgArrayOfHandle m_annotations;
    KvgArrayOfHandle m_views;
    KvBoundingBox m_box;
    KvOwnedPtr<KvProductTessellation> m_productTessellation;
};
