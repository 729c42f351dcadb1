// A view (PRC type 501): annotations and linked items gathered under two flags, with the view's filters.
#pragma once

#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvStep.h"

#include <memory>

class KvView : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000079;
    static constexpr std::uint32_t kPRCType = 501;

    KvView() noexcept = default;
    KvView(const KvView&) = delete;
    KvView& operator=(const KvView&) = delete;
    // Drops the view from its linked items' targets' father lists and clears the view link of the markups that
    // its annotations reach.
    ~KvView() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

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

    // The view's plane; null when it has none.
    const KvgPlane* GetPlane() const { return m_plane.get(); }
    // Replaces the plane by one on the placement. 0.
    KvStatus SetPlaneFromPlacement(const KvgAxis2Placement& placement);
    // Owned scene display parameters; null when the view has none.
    KvSceneDisplayParameters* GetSceneDisplayParameters() const { return m_sceneDisplayParameters.Get(); }
    // Takes parameters nobody holds, copies ones held elsewhere; null removes them.
    void SetSceneDisplayParameters(KvSceneDisplayParameters* parameters) { m_sceneDisplayParameters = parameters; }

    KvgArrayOfHandle& GetAnnotations() { return m_annotations; }
    KvgArrayOfHandle& GetLinkedItems() { return m_linkedItems; }
    KvgArrayOfHandle& GetFilters() { return m_filters; }

private:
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
