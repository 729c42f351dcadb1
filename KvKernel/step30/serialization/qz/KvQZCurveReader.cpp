/*
 * Decodes a single-wire body into one wire edge. The tolerance comes first because SetQZTolerances
 * derives from it the quanta by which ReadQZCurve scales quantised points; the curve is then read
 * and put on a new edge of the body. A failure at any step ends the read with false and leaves the
 * later steps undone.
 */
#include "KvKernel/step30/serialization/qz/KvQZCurveReader.h"

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvWireEdge.h"
#include "KvKernel/step30/serialization/qz/KvQZCurveReading.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"

namespace {

// From this format version the tolerance is stored as a Double; before it as a count of the model's key-16 value.
constexpr std::uint32_t kVersionToleranceDouble = 6300;

// Releases the curve records however the read ends, an exception included.
struct RecordRelease {
    RecordRelease() = default;
    RecordRelease(const RecordRelease&) = delete;
    RecordRelease& operator=(const RecordRelease&) = delete;
    ~RecordRelease() { ReleaseQZRecords(); }
};

} // namespace

KvQZCurveReader::~KvQZCurveReader() = default;

bool KvQZCurveReader::Read() {
    double tolerance = 0.0;
    if (m_qz.GetFormatVersion() < kVersionToleranceDouble) {
        std::uint32_t count = 0;
        if (!m_qz.ReadUnsignedInteger(count))
            return false;
        const KvModelFile* model = m_qz.GetModelFile();
        if (!model)
            return false;
        // A count of 5 and a key-16 value of 0.001 give a tolerance of 0.005.
        tolerance = count * model->GetValueKey16();
    } else if (!m_qz.ReadDouble(tolerance)) {
        return false;
    }
    SetQZTolerances(tolerance);

    KvHandleT<KvgCurve> curve;
    {
        // The records go at the end of this block, before the edge is made; the curve stays alive
        // through its own handle.
        const RecordRelease release;
        if (!ReadQZCurve(m_qz, curve))
            return false;
    }
    KvTopoContext* context = m_body->GetTopoContext();
    if (!context)
        return false;
    const KvHandleT<KvWireEdge> edge(new KvWireEdge);
    edge->SetCurve(curve.Get());
    if (m_body->SetWireEdge(edge.Get()) != 0)
        return false;
    context->SetFromCompressedData(1);
    return true;
}
