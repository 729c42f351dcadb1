/*
 * Reads curves and surfaces from a PRC stream by type code, and sends one entity of a geometry
 * family to the reader that suits it. The entry points for single curves, surfaces and lists pick
 * the kind and pass on: ReadReference or ReadList lead to ReadRecord, then to ReadGeometryRecord,
 * whose table entry reads the fields and may come back here for nested geometry. What they share
 * lives in the reader: the curve and surface tables that later indices refer to, and the list of
 * objects still being read. A registered object enters its table before its fields are read, so
 * that order must be kept.
 */
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"

#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBlendXtLineairV.h"
#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction3d.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgCurveRecordReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/KvKGeom/serialization/KvgMathRecordReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgSurfaceRecordReaders.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgObjectWithAdditionalData.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kRollingBallBlend = 78;

// Null is never in progress, so an index that names nothing passes this test and gives an empty
// field instead of a failure.
bool IsInProgress(KvgDeserialization& reader, const void* object) {
    const std::vector<const void*>& marks = reader.GetGeometryInProgress();
    return object && std::find(marks.begin(), marks.end(), object) != marks.end();
}

// The blend replaced by its linear-in-v form when the reader marked it so, in the table too.
[[nodiscard]] bool ReplaceLinearInVBlend(KvgDeserialization& reader, KvHandleT<KvgGeometry>& object, bool registered,
                                         std::uint32_t position) {
    // The class id of the replacement doubles as the tag looked for in the blend's additional
    // data. A surface that is no KvgBlendXt, or has no such tag, is left as it is and counts as
    // success.
    constexpr std::int32_t kLinearInVMark = static_cast<std::int32_t>(KvgBlendXtLineairV::kClassId);
    if (!object->IsKindOf(KvgBlendXt::kClassId) || !FindAdditionalDataIntegerTag(object.Get(), kLinearInVMark))
        return true;
    KvHandleT<KvgGeometry> replacement;
    // An exception while the replacement is built becomes a read failure here. object is not yet
    // touched at that point, so the caller's handle still holds the blend that was read.
    try {
        replacement = KvHandleT<KvgGeometry>(new KvgBlendXtLineairV(static_cast<const KvgBlendXt&>(*object)));
    } catch (...) {
        return KV_READ_FAIL(reader, kKvReadNoMemory);
    }
    // The table holds the blend that was registered before its fields were read. Without this swap
    // a later index would reach that blend while the present caller gets the linear one. position
    // names an entry only when the record was registered.
    if (registered)
        reader.ReplaceSurface(position, replacement.Get());
    object = replacement;
    return true;
}

[[nodiscard]] bool ReadRecord(KvgDeserialization& reader, KvgGeometryKind kind, KvHandleT<KvgGeometry>& out,
                              bool registerObject) {
    out = nullptr;
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    // Code 0 takes no table entry, so it does not shift the indices of the records after it.
    if (code == 0)
        return true;
    const KvgGeometryReaderEntry* entry = FindGeometryReader(kind, code);
    if (!entry) {
        if (!reader.ReadUnknownBySchema(code))
            return KV_READ_FAIL(reader);
        // The empty entry keeps later indices right. With a known curve, an unknown one and
        // another known one in a row, the third sits at position 2 and is named by index 3;
        // without the entry, index 3 would name nothing.
        if (registerObject) {
            if (kind == KvgGeometryKind::kCurve)
                reader.AddCurve(nullptr, 0);
            else
                reader.AddSurface(nullptr, 0);
        }
        return true;
    }
    std::uint32_t position = 0;
    KvHandleT<KvgGeometry> object;
    if (!ReadGeometryRecord(reader, *entry, kind, registerObject, object, &position))
        return false;
    // The replacement has to wait until the record is read, since the mark is looked up in the
    // data of the finished object. The kind is tested as well because curve and surface codes are
    // looked up in separate tables.
    if (kind == KvgGeometryKind::kSurface && code == kRollingBallBlend &&
        !ReplaceLinearInVBlend(reader, object, registerObject, position))
        return false;
    out = object;
    return true;
}

[[nodiscard]] bool ReadReference(KvgDeserialization& reader, KvgGeometryKind kind, KvHandleT<KvgGeometry>& out) {
    out = nullptr;
    std::uint32_t isReference = 0;
    if (!reader.ReadBit(isReference))
        return KV_READ_FAIL(reader);
    // A record written in place is always registered, so that later references can name it by
    // index.
    if (!isReference)
        return ReadRecord(reader, kind, out, true) || KV_READ_FAIL(reader, kKvReadStatusKept);
    std::uint32_t index = 0;
    if (!reader.ReadUnsignedInteger(index))
        return KV_READ_FAIL(reader);
    // An object is in the table while its own fields are being read, so an index can find it half
    // read. If the first curve holds a field with index 1, GetCurve gives that same curve and the
    // in-progress test stops the read.
    KvgGeometry* named = kind == KvgGeometryKind::kCurve ? reader.GetCurve(index) : reader.GetSurface(index);
    // A record may not reach itself or a record that holds it: evaluation would never end.
    if (IsInProgress(reader, named))
        return KV_READ_FAIL(reader);
    // The handle shares the object with the table; nothing is copied, so each field naming the
    // same index ends up with the same object.
    out = KvHandleT<KvgGeometry>(named);
    return true;
}

[[nodiscard]] bool ReadList(KvgDeserialization& reader, KvgGeometryKind kind, std::vector<KvgGeometryHandle>& out) {
    out.clear();
    // The count is checked against the least size of its items before the loop starts, so a huge
    // count is refused before anything is stored. One bit tells a record from an index, and the
    // integer behind it needs at least one more.
    std::uint32_t n = 0;
    // A reference takes at least two bits.
    if (!reader.ReadUnsignedInteger(n) || !reader.CheckCount(n, 2))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Items are appended as they are read, so after a failure out holds those that came before the
    // failing one.
    for (std::uint32_t i = 0; i < n; ++i) {
        KvgGeometryHandle field;
        if (!ReadReference(reader, kind, field.object))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        out.push_back(std::move(field));
    }
    return true;
}

} // namespace

const KvgGeometryReaderEntry* FindGeometryReader(KvgGeometryKind kind, std::uint32_t prcType) {
    // The result points into the kind's table and is good only as long as that table is not
    // changed.
    const std::vector<KvgGeometryReaderEntry>& readers =
        kind == KvgGeometryKind::kCurve ? CurveRecordReaders() : SurfaceRecordReaders();
    const auto found = std::find_if(readers.begin(), readers.end(),
                                    [prcType](const KvgGeometryReaderEntry& e) { return e.prcType == prcType; });
    return found == readers.end() ? nullptr : &*found;
}

[[nodiscard]] bool ReadGeometryRecord(KvgDeserialization& reader, const KvgGeometryReaderEntry& entry,
                                      KvgGeometryKind kind, bool registerObject, KvHandleT<KvgGeometry>& out,
                                      std::uint32_t* position) {
    out = nullptr;
    // An entry without a make function is handled like one that could make no object.
    KvHandleT<KvgGeometry> object(entry.make ? entry.make() : nullptr);
    if (!object)
        return KV_READ_FAIL(reader, kKvReadNoMemory);
    // Registration must come before entry.read: nested records register themselves during that
    // call. An outer curve thus gets position 0 and a curve inside it position 1, which is the
    // numbering the indices in the stream rely on.
    std::uint32_t registered = 0;
    if (registerObject)
        registered =
            kind == KvgGeometryKind::kCurve ? reader.AddCurve(object.Get(), 0) : reader.AddSurface(object.Get(), 0);
    // The position is written before the fields are read, so it is set even if the read then
    // fails. It is 0 for an object that was not registered.
    if (position)
        *position = registered;
    // The mark lasts until this function returns, on success and failure alike. It both counts the
    // nesting depth and lets ReadReference recognise the object as unfinished.
    KvgNestedRecord mark(reader, object.Get());
    if (!mark.Entered())
        return KV_READ_FAIL(reader);
    if (!entry.read || !entry.read(*object, reader))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    out = object;
    return true;
}

[[nodiscard]] bool ReadCurve(KvgDeserialization& reader, KvHandleT<KvgGeometry>& out, bool registerObject) {
    return ReadRecord(reader, KvgGeometryKind::kCurve, out, registerObject);
}

[[nodiscard]] bool ReadSurface(KvgDeserialization& reader, KvHandleT<KvgGeometry>& out, bool registerObject) {
    return ReadRecord(reader, KvgGeometryKind::kSurface, out, registerObject);
}

[[nodiscard]] bool ReadCurveOrReference(KvgDeserialization& reader, KvHandleT<KvgGeometry>& out) {
    return ReadReference(reader, KvgGeometryKind::kCurve, out);
}

[[nodiscard]] bool ReadSurfaceOrReference(KvgDeserialization& reader, KvHandleT<KvgGeometry>& out) {
    return ReadReference(reader, KvgGeometryKind::kSurface, out);
}

[[nodiscard]] bool ReadCurveOrReference(KvgDeserialization& reader, KvgGeometryHandle& field) {
    // The flag is set before the read, so it also holds for a field that comes out empty or fails.
    field.shared = true;
    return ReadReference(reader, KvgGeometryKind::kCurve, field.object);
}

[[nodiscard]] bool ReadSurfaceOrReference(KvgDeserialization& reader, KvgGeometryHandle& field) {
    field.shared = true;
    return ReadReference(reader, KvgGeometryKind::kSurface, field.object);
}

[[nodiscard]] bool ReadCurveList(KvgDeserialization& reader, std::vector<KvgGeometryHandle>& out) {
    return ReadList(reader, KvgGeometryKind::kCurve, out);
}

[[nodiscard]] bool ReadSurfaceList(KvgDeserialization& reader, std::vector<KvgGeometryHandle>& out) {
    return ReadList(reader, KvgGeometryKind::kSurface, out);
}

[[nodiscard]] bool ReadGeometryEntity(KvgDeserialization& reader, std::uint32_t family, KvgCountedObject*& out) {
    // Null stays the result for a failed read and for the families that make no object, so callers
    // must allow for success with null.
    out = nullptr;
    switch (family) {
    case 10:
    case 75: {
        KvHandleT<KvgGeometry> local;
        const bool read = family == 10 ? ReadCurveOrReference(reader, local) : ReadSurfaceOrReference(reader, local);
        if (!read)
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        // local would drop its hold on the object when the block ends, so the object is detached
        // for the caller first.
        out = DetachForCaller(local);
        return true;
    }
    case 920: {
        KvgLawHandle law;
        // ReadLaw reads a type code of its own, so the family number 920 does not stand in for it.
        // No list is passed, so the laws made by the parser go to a list local to the reader.
        if (!ReadLaw(reader, law, nullptr))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        out = DetachForCaller(law);
        return true;
    }
    case 901: {
        KvgOwnedMathFunction1d function;
        if (!ReadMathFunction1dField(reader, function))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        out = function.release();
        return true;
    }
    case 910: {
        std::unique_ptr<KvgMathFunction3d> function;
        if (!ReadMathFunction3dField(reader, function))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        out = function.release();
        return true;
    }
    case 921:
    case 925:
    case 926:
    case 1101:
    case 1104:
    case 1108: {
        // No class answers these families: only the empty function reads.
        std::uint32_t code = 0;
        if (!reader.ReadUnsignedInteger(code) || code != 0)
            return KV_READ_FAIL(reader);
        return true;
    }
    default: {
        // The integer is read only to move past it; the schema extension of the family follows it
        // in the stream.
        std::uint32_t unused = 0;
        if (!reader.ReadUnsignedInteger(unused) || !reader.ReadSchemaExtension(family))
            return KV_READ_FAIL(reader);
        return true;
    }
    }
}
