/*
 * A B-rep model under its own class id and PRC type, which its hand-written constructors also
 * stamp as the closure kind. The full clone uses the copy constructor, the second clone the tagged
 * private one.
 */
#include "KvKernel/step30/KvPlane.h"

KvPlane::KvPlane() noexcept {
    SetClosureKind(kClassId);
}

KvPlane::KvPlane(const KvPlane& source, ItemPartOnly tag) : KvBrepModel(source, tag) {
    SetClosureKind(kClassId);
}

KvPlane::~KvPlane() = default;

std::uint32_t KvPlane::GetClassId() const {
    return kClassId;
}

bool KvPlane::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvBrepModel::IsKindOf(classId);
}

std::uint32_t KvPlane::GetPRCType() const {
    return kPRCType;
}

KvRepresentationItem* KvPlane::Clone() const {
    return new KvPlane(*this);
}

KvRepresentationItem* KvPlane::CloneSecond() const {
    return new KvPlane(*this, ItemPartOnly{});
}
