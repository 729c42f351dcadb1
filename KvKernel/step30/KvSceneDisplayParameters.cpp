/*
 * Holds the display settings of a scene and owns its lights, camera, rotation centre and planes
 * outright. Copies go through the assignment operator, which duplicates each owned object, so no
 * two instances share one. AddLight keeps to the same rule for lights that come from outside.
 */
#include "KvKernel/step30/KvSceneDisplayParameters.h"

KvSceneDisplayParameters::KvSceneDisplayParameters(const KvSceneDisplayParameters& other) : KvPRCBase(other) {
    *this = other;
}

KvSceneDisplayParameters& KvSceneDisplayParameters::operator=(const KvSceneDisplayParameters& other) {
    // Without this check a self-assignment would clear the lights and planes before they could be
    // cloned from the same lists.
    if (this == &other)
        return *this;
    KvPRCBase::operator=(other);
    active = other.active;
    lateFlag = other.lateFlag;
    backgroundStyle = other.backgroundStyle;
    defaultStyle = other.defaultStyle;
    typeStyles = other.typeStyles;
    entityTypes = other.entityTypes;
    m_lights.clear();
    // Clone keeps the class of each light, which a copy through the base type would lose.
    for (const KvOwnedPtr<KvLight>& light : other.m_lights)
        m_lights.emplace_back(light->Clone());
    m_camera = other.m_camera.Get() ? new KvCamera(*other.m_camera) : nullptr;
    m_rotationCentre = other.m_rotationCentre ? std::make_unique<KvgVector3d>(*other.m_rotationCentre) : nullptr;
    m_planes.clear();
    for (const std::unique_ptr<KvgPlane>& plane : other.m_planes)
        m_planes.push_back(std::make_unique<KvgPlane>(*plane));
    return *this;
}

KvSceneDisplayParameters::~KvSceneDisplayParameters() = default;

std::uint32_t KvSceneDisplayParameters::GetClassId() const {
    return kClassId;
}

bool KvSceneDisplayParameters::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvSceneDisplayParameters::GetPRCType() const {
    return kPRCType;
}

void KvSceneDisplayParameters::AddLight(KvLight* light) {
    if (!light)
        return;
    // A light held elsewhere is cloned, so that the owned copy keeps its own class.
    m_lights.emplace_back(light->GetReferenceCount() != 0 ? light->Clone() : light);
}

const KvgPlane& KvSceneDisplayParameters::GetClippingPlane(std::int32_t index) const {
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number.
    // Negative indices also get the default plane.
    if (index >= 0 && std::uint32_t(index) < m_planes.size())
        return *m_planes[std::size_t(index)];
    static const KvgPlane defaultPlane;
    return defaultPlane;
}
