#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZBrepDataReader.h"
#include "KvKernel/step30/serialization/qz/KvQZCurveReader.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

namespace {

// The source and lines under which a failed base part of a body is reported.
constexpr const char16_t* kReportSource = u"qzwriter";
constexpr int kBrepBodyReportLine = 7291;
constexpr int kWireBodyReportLine = 7318;
// From this authoring version a compressed B-rep body starts with the body's base part.
constexpr std::uint32_t kVersionBodyBasePart = 6300;

} // namespace

bool ReadQZBrepData(KvDeserialization& reader, KvBrepData* body) {
    if (!body)
        return KV_READ_FAIL(reader);
    KvQZDeserialization& qz = reader.GetQZDeserialization();
    if (qz.GetVersion() >= kVersionBodyBasePart && !body->KvBody::Read(reader)) {
        ReportKernelError(kKvSevere, kReportSource, kBrepBodyReportLine);
        return false;
    }
    try {
        KvQZBrepDataReader decoder(body, qz);
        return decoder.Read();
    } catch (const KvStrongAssertFailed&) {
        // A body whose topology lacks what a build needs (a short loop, a missing co-edge): the records and
        // maps are gone with the decoder, the body fails.
    } catch (const KvgMallocException&) {
    }
    qz.faceKind = -1;
    return KV_READ_FAIL(reader);
}

bool ReadQZSingleWireBody(KvDeserialization& reader, KvSingleWireBody* body) {
    if (!body)
        return KV_READ_FAIL(reader);
    if (!body->KvBody::Read(reader)) {
        ReportKernelError(kKvSevere, kReportSource, kWireBodyReportLine);
        return false;
    }
    KvQZCurveReader decoder(body, reader.GetQZDeserialization());
    return decoder.Read();
}
