/*
 * Holds the state that the reading of a compressed body shares through globals: the lists of curve
 * and face records, and two pointer maps. Records are registered as raw pointers and stay until
 * the release deletes them all. The maps exist only between a reset and their deletion. Nothing
 * here locks, so two bodies must not be read at the same time.
 */
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"

#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/serialization/qz/KvQZCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZFace.h"

#include <memory>

namespace {

// The marker's type id and character.
constexpr std::int32_t kFaceMarkerType = 109;
constexpr std::uint8_t kFaceMarkerCharacter = 73;

KvgArrayOfPointer g_faceRecords;
KvgArrayOfPointer g_curveRecords;

// Deletes the records of the list whatever their counts: no handle to one outlives the body.
template <class Record> void DeleteRecords(KvgArrayOfPointer& list) {
    // The list stores untyped pointers, so the template argument must match what was registered in
    // it.
    for (void* record : list)
        delete static_cast<Record*>(record);
    list.Clear();
}

} // namespace

KvgArrayOfPointer& QZFaceRecordList() {
    return g_faceRecords;
}

KvgArrayOfPointer& QZCurveRecordList() {
    return g_curveRecords;
}

void RegisterQZCurveRecord(KvQZCurve* record) {
    // The list now owns the record; registering it twice would delete it twice.
    g_curveRecords.Append(record);
}

void RegisterQZFaceRecord(KvQZFace* record) {
    g_faceRecords.Append(record);
}

void ReleaseQZRecords() {
    DeleteRecords<KvQZFace>(g_faceRecords);
    DeleteRecords<KvQZCurve>(g_curveRecords);
}

KvTarget* GetQZLinkedRecord(const KvgObjectWithAdditionalData* object) {
    if (!object)
        return nullptr;
    KvgCountedObject* linked = GetLinkedObject(object);
    // Gives null when nothing is linked or the linked object is of another type.
    return dynamic_cast<KvTarget*>(linked);
}

int AddQZFaceMarker(KvgObjectWithAdditionalData* face, const std::uint32_t* value) {
    auto* marker = new KvgAdditionalDataBaseTypes(kFaceMarkerType, true);
    marker->GetBytes().Append(kFaceMarkerCharacter);
    // Without a value the marker carries its character alone.
    if (value)
        marker->GetIntegers().Append(static_cast<std::int32_t>(*value));
    face->AddAdditionalData(marker);
    return 0;
}

namespace {

std::unique_ptr<KvMapPtrToPtr> g_coedgeFaces;
std::unique_ptr<KvMapPtrToPtr> g_faceOrientations;

// An existing map is emptied, not replaced, so pointers handed out earlier stay valid.
void ResetMap(std::unique_ptr<KvMapPtrToPtr>& map) {
    if (map)
        map->RemoveAll();
    else
        map = std::make_unique<KvMapPtrToPtr>(10);
}

} // namespace

void ResetQZPointerMaps() {
    ResetMap(g_coedgeFaces);
    ResetMap(g_faceOrientations);
}

void DeleteQZPointerMaps() {
    g_coedgeFaces.reset();
    g_faceOrientations.reset();
}

// Null before the first reset and after the deletion.
KvMapPtrToPtr* GetQZCoEdgeFaceMap() {
    return g_coedgeFaces.get();
}

KvMapPtrToPtr* GetQZFaceOrientationMap() {
    return g_faceOrientations.get();
}
