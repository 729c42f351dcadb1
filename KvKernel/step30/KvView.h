// A view (PRC type 501): annotations and linked items gathered under two flags, with the view's plane, scene
// display parameters and filters.
#pragma once

#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvStep.h"

#include <memory>

class KvgAxis2Placement;
class KvgPlane;
class KvgSurface;

class KvView : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000079;
    static constexpr std::uint32_t kPRCType = 501;

    KvView() noexcept;
    KvView(const KvView&) = delete;
    KvView& operator=(const KvView&) = delete;
    // Deletes the plane, drops the view from its linked items' targets' father lists and clears the view link of
    // the markups that its annotations reach.
    ~KvView() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The KvStep part and the registration, the references (annotations shared, linked items copied), the plane,
    // from version 7046 the scene display parameters, from 7309 the annotation-view flag, from 8016 the
    // default-view flag, the plane-deleting flag, the shared linked items and the filters; schema extension 501
    // and the user data. true or false; a partly read view keeps what it read, but leaves its targets' father lists, so
    // that nothing holds it once the failed read lets it go.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // The linked items, which the cyclic-reference clean-up of a dying target reaches.
    KvHandle* GetReferences(std::uint32_t& count) override;

    bool IsAnnotationView() const { return m_isAnnotationView != 0; }
    bool IsDefaultView() const { return m_isDefaultView != 0; }
    void SetAnnotationView(bool on) { m_isAnnotationView = on ? 1 : 0; }
    void SetDefaultView(bool on) { m_isDefaultView = on ? 1 : 0; }

    // Appends the annotation (shared) and gives every markup it reaches this view as its view.
    void AddAnnotation(KvStep* annotation);
    // Appends the linked item and records the view as a father of its targets.
    void AddLinkedItem(KvStep* item);

    KvgArrayOfHandle& GetAnnotations() { return m_annotations; }
    KvgArrayOfHandle& GetLinkedItems() { return m_linkedItems; }
    KvgArrayOfHandle& GetFilters() { return m_filters; }

    // The view's plane; null when it has none.
    const KvgPlane* GetPlane() const { return m_plane.get(); }
    // Replaces the plane by one on the placement. 0, or 301 when building it raised (the view has no plane then).
    KvStatus SetPlaneFromPlacement(const KvgAxis2Placement& placement);
    // Replaces the plane by one on the plane surface's own placement: -1 and no plane when the surface has no
    // placement of its own; 0, 200 when nothing was built, 301 when building raised.
    KvStatus SetPlaneFromSurface(const KvgPlane& surface);
    void DeletePlane() { m_plane.reset(); }

    // Owned scene display parameters; null when the view has none.
    KvSceneDisplayParameters* GetSceneDisplayParameters() const { return m_sceneDisplayParameters.Get(); }
    // Takes parameters nobody holds, copies ones held elsewhere; null removes them.
    void SetSceneDisplayParameters(KvSceneDisplayParameters* parameters) { m_sceneDisplayParameters = parameters; }

private:
    [[nodiscard]] bool ReadContent(KvDeserialization& reader);
    // One reference of the first list: an annotation entity is shared, a linked item copied, others dropped.
    void AddReadReference(KvStep* target, KvgArrayOfHandle& markups);

    std::uint8_t m_isAnnotationView = 0;
    std::uint8_t m_isDefaultView = 0;
    std::uint32_t m_word = 0;
    std::uint16_t m_halfWord = 1;
    std::unique_ptr<KvgPlane> m_plane;
    KvgArrayOfHandle m_annotations;
    KvgArrayOfHandle m_linkedItems;
    KvHandle m_handle;
    KvOwnedPtr<KvSceneDisplayParameters> m_sceneDisplayParameters;
    KvgArrayOfHandle m_filters;
};
