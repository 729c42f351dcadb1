// The process-wide lists of the compressed reader's records, their release, and the records linked to kernel
// objects.
#pragma once

#include <cstdint>

class KvgArrayOfPointer;
class KvgCountedObject;
class KvMapPtrToPtr;
class KvgObjectWithAdditionalData;
class KvQZCurve;
class KvQZFace;
class KvTarget;

// Iso face records and curve records; each listed record belongs to its list.
KvgArrayOfPointer& QZFaceRecordList();
KvgArrayOfPointer& QZCurveRecordList();
void RegisterQZCurveRecord(KvQZCurve* record);
void RegisterQZFaceRecord(KvQZFace* record);
// Deletes every face record, then every curve record, whatever their reference counts, and empties both lists.
void ReleaseQZRecords();

// The record linked to a kernel object; null for a null object or when nothing is linked.
KvTarget* GetQZLinkedRecord(const KvgObjectWithAdditionalData* object);
// Attaches the Iso-face marker (type 109: the character 73 and, when given, the value). 0.
int AddQZFaceMarker(KvgObjectWithAdditionalData* face, const std::uint32_t* value);

// The body's pointer maps: each co-edge read to its face, each face read to its orientation in its shell. Reset
// makes them (block size 10) or empties them; Delete empties and forgets them; the getters answer null after it.
void ResetQZPointerMaps();
void DeleteQZPointerMaps();
KvMapPtrToPtr* GetQZCoEdgeFaceMap();
KvMapPtrToPtr* GetQZFaceOrientationMap();
