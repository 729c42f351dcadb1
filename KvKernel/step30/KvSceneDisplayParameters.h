// How a product occurrence wants to be displayed: lights, camera, rotation centre, clipping planes, styles.
#pragma once

#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvCamera.h"
#include "KvKernel/step30/KvLight.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class KvSceneDisplayParameters : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001641;
    static constexpr std::uint32_t kPRCType = 741;

    KvSceneDisplayParameters() noexcept = default;
    // Deep copies: lights cloned, camera, rotation centre and planes copied.
    KvSceneDisplayParameters(const KvSceneDisplayParameters& other);
    KvSceneDisplayParameters& operator=(const KvSceneDisplayParameters& other);
    ~KvSceneDisplayParameters() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The PRC base, active, the lights, the camera, the rotation centre, the clipping planes (surfaces read by
    // the geometry reader; planes kept, other surfaces dropped), the styles, from version 8137 on the late flag,
    // the schema extension of 741. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    std::uint32_t GetLightCount() const { return std::uint32_t(m_lights.size()); }
    const KvLight& GetLight(std::uint32_t index) const { return *m_lights.at(index); }
    // Takes the light over, or a clone of it when it is held elsewhere.
    void AddLight(KvLight* light);
    const KvCamera* GetCamera() const { return m_camera.Get(); }
    // Takes a camera nobody holds, else a copy; null removes it.
    void SetCamera(KvCamera* camera) { m_camera.Assign(camera); }
    const KvgVector3d* GetRotationCentre() const { return m_rotationCentre.get(); }
    std::uint32_t GetClippingPlaneCount() const { return std::uint32_t(m_planes.size()); }
    void AddClippingPlane(const KvgPlane& plane) { m_planes.emplace_back(new KvgPlane(plane)); }
    // The plane at the index (not negative), or past the planes one shared default plane, the plane of the
    // default axis placement, kept for the life of the process.
    const KvgPlane& GetClippingPlane(std::int32_t index) const;

    std::uint8_t active = 0;
    std::uint8_t lateFlag = 0;
    // Session line-style indices; 0xFFFF for none.
    std::uint16_t backgroundStyle = 0xFFFF;
    std::uint16_t defaultStyle = 0xFFFF;
    // Per entity type (PRC type) its default session line style, two parallel lists.
    std::vector<std::uint16_t> typeStyles;
    std::vector<std::uint32_t> entityTypes;

private:
    std::vector<KvOwnedPtr<KvLight>> m_lights;
    KvOwnedPtr<KvCamera> m_camera;
    std::unique_ptr<KvgVector3d> m_rotationCentre;
    std::vector<std::unique_ptr<KvgPlane>> m_planes;
};

// One entry of a light list: its type, then for 731-734 a light of that class read; any other type is read past
// through the schema and gives no light. true or false.
[[nodiscard]] bool ReadLight(KvDeserialization& reader, KvHandleT<KvLight>& out);
