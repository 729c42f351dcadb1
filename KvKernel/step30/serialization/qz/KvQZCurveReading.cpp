#include "KvKernel/step30/serialization/qz/KvQZCurveReading.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZBSplineHermiteCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZClassicalCircle.h"
#include "KvKernel/step30/serialization/qz/KvQZCompositeCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"
#include "KvKernel/step30/serialization/qz/KvQZLineUpPointsCircle.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordKind.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"
#include "KvKernel/step30/serialization/qz/KvQZSameVerticesCircle.h"

#include <memory>

namespace {

// The PRC type whose schema extension follows every curve record.
constexpr std::uint32_t kWireBodyType = 155;

// Records being read, the outermost included.
unsigned int g_nesting = 0;

struct NestingLevel {
    NestingLevel() { ++g_nesting; }
    ~NestingLevel() { --g_nesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

// The circle form: a Boolean, 0 classical; else a second one, 1 same vertices, 0 line-up points. Null when a bit
// fails to read.
KvQZCurve* NewCircleRecord(KvQZDeserialization& qz) {
    std::uint8_t special = 0;
    if (!qz.ReadBoolean(special))
        return nullptr;
    if (!special)
        return new KvQZClassicalCircle;
    std::uint8_t sameVertices = 0;
    if (!qz.ReadBoolean(sameVertices))
        return nullptr;
    if (sameVertices)
        return new KvQZSameVerticesCircle;
    return new KvQZLineUpPointsCircle;
}

// The record of a curve kind; null with status 1 for a kind without a curve class, null alone for a failed circle
// bit.
KvQZCurve* NewCurveRecord(KvQZDeserialization& qz, std::uint32_t kind) {
    switch (kind) {
    case kKvQZLineKind:
        return new KvQZLine;
    case kKvQZCircleKind:
        return NewCircleRecord(qz);
    case kKvQZHermiteCurveKind:
        return new KvQZBSplineHermiteCurve;
    case kKvQZCompositeCurveKind:
        return new KvQZCompositeCurve;
    default:
        KV_READ_FAIL(*qz.GetDeserialization(), kKvReadCorrupted);
        return nullptr;
    }
}

} // namespace

bool ReadQZCurve(KvQZDeserialization& qz, KvHandleT<KvgCurve>& out) {
    KvDeserialization& reader = *qz.GetDeserialization();
    const NestingLevel level;
    if (g_nesting > kKvQZMaxCurveNesting)
        return KV_READ_FAIL(reader, kKvReadCorrupted);

    std::uint8_t present = 0;
    if (!reader.ReadBoolean(present))
        return false;
    // A record that is not there marks the file as corrupted.
    if (present != 1)
        return KV_READ_FAIL(reader, kKvReadCorrupted);
    std::uint32_t kind = 0;
    if (!ReadQZRecordKind(qz, kind))
        return false;
    std::unique_ptr<KvQZCurve> made;
    try {
        made.reset(NewCurveRecord(qz, kind));
    } catch (const KvgMallocException&) {
        return KV_READ_FAIL(reader, kKvReadNoMemory);
    }
    if (!made)
        return false;
    // The list owns the record from here on, whatever happens to the read.
    RegisterQZCurveRecord(made.get());
    KvQZCurve* record = made.release();

    KvgVector3d start;
    KvgVector3d end;
    if (!qz.ReadQuantisedVector(start) || !qz.ReadQuantisedVector(end))
        return false;
    record->SetStartPoint(start);
    record->SetEndPoint(end);
    if (!record->Read(qz))
        return false;

    KvHandleT<KvgCurve> curve;
    if (!record->Build(start, end, curve) && !BuildQZStraightLine(start, end, curve))
        return false;
    out = curve;
    // Newer data of the record, when the file's schema describes any; its answer does not decide the record.
    static_cast<void>(reader.ReadSchemaExtension(kWireBodyType));
    return true;
}
