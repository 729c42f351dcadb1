#include "KvKernel/step30/serialization/qz/KvQZFace.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordKind.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"

#include <memory>

namespace {

// The new face record of a face kind; null for the other kinds.
KvQZFace* NewFaceRecord(std::uint32_t kind) {
    switch (kind) {
    case kKvQZIsoPlaneKind:
        return new KvQZIsoPlane;
    case kKvQZIsoCylinderKind:
        return new KvQZIsoCylinder;
    case kKvQZIsoTorusKind:
        return new KvQZIsoTorus;
    case kKvQZIsoSphereKind:
        return new KvQZIsoSphere;
    case kKvQZIsoConeKind:
        return new KvQZIsoCone;
    case kKvQZIsoBSplineSurfaceKind:
        return new KvQZIsoBSplineSurface;
    case kKvQZAnaPlaneKind:
        return new KvQZAnaPlane;
    case kKvQZAnaCylinderKind:
        return new KvQZAnaCylinder;
    case kKvQZAnaTorusKind:
        return new KvQZAnaTorus;
    case kKvQZAnaSphereKind:
        return new KvQZAnaSphere;
    case kKvQZAnaConeKind:
        return new KvQZAnaCone;
    case kKvQZAnaBSplineSurfaceKind:
        return new KvQZAnaBSplineSurface;
    case kKvQZAnaGenericFaceKind:
        return new KvQZAnaGenericFace;
    default:
        return nullptr;
    }
}

} // namespace

KvQZFace::~KvQZFace() = default;

std::uint32_t KvQZFace::GetClassId() const {
    return kClassId;
}

bool KvQZFace::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTarget::IsKindOf(classId);
}

bool KvQZFace::BuildSurface(KvFace*) {
    return false;
}

bool KvQZFace::Read(KvQZDeserialization&, KvQZBrepDataReader*, KvFace*, std::uint8_t&) {
    // The face topology is decoded with the compressed B-rep bodies.
    KV_REPORT_ERROR(kKvUndefinedFct);
    return false;
}

bool CreateQZFace(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face, std::uint8_t& orientation) {
    KvDeserialization& reader = *qz.GetDeserialization();
    std::uint32_t kind = 0;
    if (!ReadQZRecordKind(qz, kind))
        return false;
    std::unique_ptr<KvQZFace> record;
    try {
        record.reset(NewFaceRecord(kind));
    } catch (const KvgMallocException&) {
        return KV_READ_FAIL(reader, kKvReadNoMemory);
    }
    // An escape, a curve kind or a kind without a class: faces never start with one.
    if (!record)
        return KV_READ_FAIL(reader, kKvReadCorrupted);
    const bool read = record->Read(qz, body, face, orientation);
    // A record that linked itself to the face belongs to the face now.
    if (face && GetLinkedObject(face) == record.get())
        static_cast<void>(record.release());
    if (!read)
        return false;
    if (record) {
        if (record->IsIso())
            RegisterQZFaceRecord(record.release());
        else if (face && !GetLinkedObject(face))
            SetLinkedObject(face, record.release());
    }
    if (face && face->GetLoopCount() == 1)
        face->SetOuterLoopIndex(0);
    return true;
}
