/*
 * Reads one face record and fills in the face the caller supplies. CreateQZFace reads the kind,
 * makes the matching record and runs its Read, which takes the orientation bit and then follows
 * the Iso or the Ana path, with qz.faceKind telling the topology readers which one is active. An
 * Iso face gets its surface during the read, whereas an Ana record with loops is linked to the
 * face before they are read. Ownership follows the path: a finished Iso record goes to the record
 * list, an Ana record to the face, and a record that fails before being linked is destroyed.
 */
#include "KvKernel/step30/serialization/qz/KvQZFace.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZBrepDataReader.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordKind.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"
#include "KvKernel/step30/serialization/qz/KvQZTopologyReading.h"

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
        // CreateQZFace turns this null into a corrupted-data failure.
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

// An Iso record that does not override this fails its read, since Read needs a true answer before
// it goes on to the boundary.
bool KvQZFace::BuildSurface(KvFace*) {
    return false;
}

KvQZFaceKindScope::KvQZFaceKindScope(KvQZDeserialization& qz, std::int32_t kind) : m_qz(qz) {
    m_qz.faceKind = kind;
}

KvQZFaceKindScope::~KvQZFaceKindScope() {
    // Set back to -1 and not to the earlier value, so these scopes must not be nested.
    m_qz.faceKind = -1;
}

bool KvQZFace::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face, std::uint8_t& orientation) {
    if (!face)
        return KV_READ_FAIL(*qz.GetDeserialization());
    // The body is given the face before the first bit is read, so it gets it even when the read
    // fails later.
    if (body)
        body->AddFace(face);
    std::uint8_t bit = 0;
    if (!qz.ReadBoolean(bit))
        return false;
    orientation = bit;
    if (IsIso()) {
        const KvQZFaceKindScope scope(qz, 0);
        KvHandleT<KvLoop> loop;
        if (!ReadQZLoopStart(qz, loop))
            return false;
        for (int side = 0; side < 2; ++side) {
            std::uint8_t code = kKvQZCoEdgeRead;
            if (!ReadQZCoEdge(qz, *face, orientation, *loop, code, true))
                return false;
            // An end code leaves the four-sided loop short.
            if (code != kKvQZCoEdgeRead)
                return KV_READ_FAIL(*qz.GetDeserialization());
        }
        // BuildSurface is handed nothing but the face, so the loop with its first two sides has to
        // be attached before the call. The rest of the boundary is read only once the surface is
        // built.
        face->AddLoop(loop.Get());
        if (!BuildSurface(face) || !ReadQZIsoFaceBoundary(qz, *face, orientation))
            return false;
        AddQZFaceMarker(face, nullptr);
        return true;
    }
    const KvQZFaceKindScope scope(qz, 1);
    std::uint8_t hasLoops = 0;
    if (!qz.ReadBoolean(hasLoops))
        return false;
    // The record is not linked on this path; CreateQZFace does it after the read.
    if (!hasLoops)
        return true;
    // Linked before the loops are read, so from here on the face owns the record even if a loop
    // fails; CreateQZFace sees the link and lets go of its pointer.
    SetLinkedObject(face, this);
    return ReadQZAnaFaceLoops(qz, *face, orientation);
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
    bool read = false;
    try {
        read = record->Read(qz, body, face, orientation);
    } catch (...) {
        // A record the face holds dies with the face's link, not here.
        if (face && GetLinkedObject(face) == record.get())
            static_cast<void>(record.release());
        throw;
    }
    // A record that linked itself to the face belongs to the face now.
    if (face && GetLinkedObject(face) == record.get())
        static_cast<void>(record.release());
    if (!read)
        return false;
    // Still held here is an Iso record or an Ana record of a face without loops. If the face
    // already carries another linked object, the Ana record is not attached and is destroyed on
    // return.
    if (record) {
        if (record->IsIso())
            RegisterQZFaceRecord(record.release());
        else if (face && !GetLinkedObject(face))
            SetLinkedObject(face, record.release());
    }
    // A single loop can only be the outer one; with none or several, the index is not set here.
    if (face && face->GetLoopCount() == 1)
        face->SetOuterLoopIndex(0);
    return true;
}
