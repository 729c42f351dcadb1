/*
 * Gives the face record classes their run-time identity: a class id, a kind test that climbs the
 * inheritance chain, and the Iso or Ana answer. The chain has three levels, from KvQZFace through
 * one class per surface kind to the concrete forms. These methods read no record state, so their
 * answers hold before a record is read as well as after.
 */
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"

KvQZPlane::~KvQZPlane() = default;

// The unqualified kClassId is the one declared in this class and hides the base's. A new subclass
// that omits its own constant would still compile, but would report its base's id.
std::uint32_t KvQZPlane::GetClassId() const {
    return kClassId;
}

// The base call is qualified to bypass virtual dispatch; a plain IsKindOf(classId) would call the
// most derived override again and never end.
bool KvQZPlane::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZFace::IsKindOf(classId);
}

KvQZCylinder::~KvQZCylinder() = default;

std::uint32_t KvQZCylinder::GetClassId() const {
    return kClassId;
}

// The same id test serves both cylinder forms: 1001162 matches an Iso and an Ana cylinder, since
// each passes an unmatched id up to here.
bool KvQZCylinder::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZFace::IsKindOf(classId);
}

KvQZTorus::~KvQZTorus() = default;

std::uint32_t KvQZTorus::GetClassId() const {
    return kClassId;
}

bool KvQZTorus::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZFace::IsKindOf(classId);
}

KvQZSphere::~KvQZSphere() = default;

std::uint32_t KvQZSphere::GetClassId() const {
    return kClassId;
}

bool KvQZSphere::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZFace::IsKindOf(classId);
}

KvQZCone::~KvQZCone() = default;

std::uint32_t KvQZCone::GetClassId() const {
    return kClassId;
}

bool KvQZCone::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZFace::IsKindOf(classId);
}

KvQZBSplineSurface::~KvQZBSplineSurface() = default;

std::uint32_t KvQZBSplineSurface::GetClassId() const {
    return kClassId;
}

bool KvQZBSplineSurface::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZFace::IsKindOf(classId);
}

KvQZGenericFace::~KvQZGenericFace() = default;

std::uint32_t KvQZGenericFace::GetClassId() const {
    return kClassId;
}

bool KvQZGenericFace::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZFace::IsKindOf(classId);
}

KvQZIsoPlane::~KvQZIsoPlane() = default;

std::uint32_t KvQZIsoPlane::GetClassId() const {
    return kClassId;
}

// Asked for 1001142, an Iso plane fails on 1001111, KvQZPlane fails on 1001161, and KvQZFace
// matches. Skipping KvQZPlane in this chain would lose 1001161.
bool KvQZIsoPlane::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZPlane::IsKindOf(classId);
}

// KvQZPlane leaves IsIso pure, so only its Iso and Ana forms can be instantiated, and each must
// answer.
bool KvQZIsoPlane::IsIso() const {
    return true;
}

KvQZAnaPlane::~KvQZAnaPlane() = default;

std::uint32_t KvQZAnaPlane::GetClassId() const {
    return kClassId;
}

bool KvQZAnaPlane::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZPlane::IsKindOf(classId);
}

bool KvQZAnaPlane::IsIso() const {
    return false;
}

KvQZIsoCylinder::~KvQZIsoCylinder() = default;

std::uint32_t KvQZIsoCylinder::GetClassId() const {
    return kClassId;
}

bool KvQZIsoCylinder::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCylinder::IsKindOf(classId);
}

bool KvQZIsoCylinder::IsIso() const {
    return true;
}

KvQZAnaCylinder::~KvQZAnaCylinder() = default;

std::uint32_t KvQZAnaCylinder::GetClassId() const {
    return kClassId;
}

// The two forms are siblings: an Ana cylinder answers false to the Iso id 1001112, because neither
// KvQZCylinder nor KvQZFace knows it.
bool KvQZAnaCylinder::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCylinder::IsKindOf(classId);
}

bool KvQZAnaCylinder::IsIso() const {
    return false;
}

KvQZIsoTorus::~KvQZIsoTorus() = default;

std::uint32_t KvQZIsoTorus::GetClassId() const {
    return kClassId;
}

bool KvQZIsoTorus::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZTorus::IsKindOf(classId);
}

bool KvQZIsoTorus::IsIso() const {
    return true;
}

KvQZAnaTorus::~KvQZAnaTorus() = default;

std::uint32_t KvQZAnaTorus::GetClassId() const {
    return kClassId;
}

// Asked for 1001123 this stops at the first comparison; 1001163 takes one step up, to KvQZTorus.
bool KvQZAnaTorus::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZTorus::IsKindOf(classId);
}

bool KvQZAnaTorus::IsIso() const {
    return false;
}

KvQZIsoSphere::~KvQZIsoSphere() = default;

std::uint32_t KvQZIsoSphere::GetClassId() const {
    return kClassId;
}

bool KvQZIsoSphere::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZSphere::IsKindOf(classId);
}

bool KvQZIsoSphere::IsIso() const {
    return true;
}

KvQZAnaSphere::~KvQZAnaSphere() = default;

std::uint32_t KvQZAnaSphere::GetClassId() const {
    return kClassId;
}

// The id describes the record and not the kernel surface, which carries a class id of its own.
bool KvQZAnaSphere::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZSphere::IsKindOf(classId);
}

bool KvQZAnaSphere::IsIso() const {
    return false;
}

KvQZIsoCone::~KvQZIsoCone() = default;

std::uint32_t KvQZIsoCone::GetClassId() const {
    return kClassId;
}

bool KvQZIsoCone::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCone::IsKindOf(classId);
}

bool KvQZIsoCone::IsIso() const {
    return true;
}

KvQZAnaCone::~KvQZAnaCone() = default;

std::uint32_t KvQZAnaCone::GetClassId() const {
    return kClassId;
}

// A change of base class must be made here as well, as the compiler accepts a call to a more
// distant ancestor and the skipped id would silently stop matching.
bool KvQZAnaCone::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCone::IsKindOf(classId);
}

bool KvQZAnaCone::IsIso() const {
    return false;
}

KvQZIsoBSplineSurface::~KvQZIsoBSplineSurface() = default;

std::uint32_t KvQZIsoBSplineSurface::GetClassId() const {
    return kClassId;
}

bool KvQZIsoBSplineSurface::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZBSplineSurface::IsKindOf(classId);
}

// This form's Read calls the inherited BuildSurface itself, because the new sides take their iso
// curves from the finished surface.
bool KvQZIsoBSplineSurface::IsIso() const {
    return true;
}

KvQZAnaBSplineSurface::~KvQZAnaBSplineSurface() = default;

std::uint32_t KvQZAnaBSplineSurface::GetClassId() const {
    return kClassId;
}

bool KvQZAnaBSplineSurface::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZBSplineSurface::IsKindOf(classId);
}

// This form declares no BuildSurface, so BuildQZFace reaches the one inherited from
// KvQZBSplineSurface after the loops are done.
bool KvQZAnaBSplineSurface::IsIso() const {
    return false;
}

// Destroying the record also destroys its m_surface handle, which gives up the record's hold on
// the surface it read.
KvQZAnaGenericFace::~KvQZAnaGenericFace() = default;

std::uint32_t KvQZAnaGenericFace::GetClassId() const {
    return kClassId;
}

bool KvQZAnaGenericFace::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZGenericFace::IsKindOf(classId);
}

bool KvQZAnaGenericFace::IsIso() const {
    return false;
}
