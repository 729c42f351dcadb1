#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvNameInfo.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZCurveReader.h"

#include <memory>

namespace {

// The source and line under which a failed base part of a single-wire body is reported.
constexpr const char16_t* kReportSource = u"qzwriter";
constexpr int kWireBodyReportLine = 7318;
// The schema code of the topology item's base part.
constexpr std::uint32_t kTopoItemSchemaCode = 142;

// Stands in for the body's own base-part read until the body records are read: the topology item part (a
// has-base-information Boolean; when set the attributes, the name and an identifier, then its schema extension),
// the behaviour Character, which sets the body flags, and the binding to the reader's current topology context,
// or to a new one of the body flags' behaviour when there is none.
bool PendingReadBodyBasePart(KvDeserialization& reader, KvBody& body) {
    std::uint8_t hasBaseInformation = 0;
    if (!reader.ReadBoolean(hasBaseInformation))
        return false;
    if (hasBaseInformation) {
        auto info = std::make_unique<KvNameInfo>();
        if (!body.KvPRCAllBase::Read(reader) || !reader.ReadName(info->name) ||
            !reader.ReadUnsignedInteger(info->ids.uniqueId))
            return false;
        body.SetNameInfo(std::move(info));
    }
    std::uint8_t behaviour = 0;
    if (!reader.ReadSchemaExtension(kTopoItemSchemaCode) || !reader.ReadCharacter(behaviour))
        return false;
    body.flags = (behaviour & 1u) ? KvBody::kBoxKind1 : (behaviour & 2u) ? KvBody::kBoxKind2 : 0;
    KvTopoContext* context = reader.GetCurrentTopoContext();
    if (context)
        return body.SetTopoContext(context) == 0;
    const KvHandleT<KvTopoContext> made(new KvTopoContext(body.flags));
    return body.SetTopoContext(made.Get()) == 0;
}

} // namespace

bool ReadQZSingleWireBody(KvDeserialization& reader, KvSingleWireBody* body) {
    if (!PendingReadBodyBasePart(reader, *body)) {
        ReportKernelError(kKvSevere, kReportSource, kWireBodyReportLine);
        return false;
    }
    KvQZCurveReader decoder(body, reader.GetQZDeserialization());
    return decoder.Read();
}
