#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"

#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvStatusCodes.h"

#include <algorithm>
#include <vector>

namespace {

// One line per class: {PRC type code, maker, reader}.
const std::vector<KvgGeometryReaderEntry>& CurveReaders() {
    static const std::vector<KvgGeometryReaderEntry> readers = {};
    return readers;
}

const std::vector<KvgGeometryReaderEntry>& SurfaceReaders() {
    static const std::vector<KvgGeometryReaderEntry> readers = {};
    return readers;
}

} // namespace

const KvgGeometryReaderEntry* FindGeometryReader(KvgGeometryKind kind, std::uint32_t prcType) {
    const std::vector<KvgGeometryReaderEntry>& readers =
        kind == KvgGeometryKind::kCurve ? CurveReaders() : SurfaceReaders();
    const auto found = std::find_if(readers.begin(), readers.end(),
                                    [prcType](const KvgGeometryReaderEntry& e) { return e.prcType == prcType; });
    return found == readers.end() ? nullptr : &*found;
}

[[nodiscard]] bool ReadGeometryRecord(KvgDeserialization& reader, const KvgGeometryReaderEntry& entry,
                                      KvgGeometryKind kind, bool registerObject, KvHandleT<KvgGeometry>& out) {
    out = nullptr;
    KvHandleT<KvgGeometry> object(entry.make ? entry.make() : nullptr);
    if (!object) {
        reader.SetStatusOnce(kKvReadNoMemory);
        KV_REPORT_ERROR(kKvSevere);
        return false;
    }
    if (registerObject) {
        if (kind == KvgGeometryKind::kCurve)
            reader.AddCurve(object.Get(), 0);
        else
            reader.AddSurface(object.Get(), 0);
    }
    if (!entry.read || !entry.read(*object, reader)) {
        KV_REPORT_ERROR(kKvSevere);
        return false;
    }
    out = object;
    return true;
}
