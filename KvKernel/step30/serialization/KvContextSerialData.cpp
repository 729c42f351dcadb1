/*
 * Rebuilds a topology context and its bodies from two sections of the stream, gathering the
 * results in one KvContextSerialData. ReadTopologicalContext reads the bodies themselves, while
 * ReadGeometrySummary reads their types and tolerances; a summary that comes first makes empty
 * bodies to fill the slots, and one that comes later is checked against what was read. Face
 * graphics wait in the record until ApplyContextGraphics can match them to the faces of a context
 * that has been read. Bodies are recorded by 1-based index, but the setters for types, tolerances
 * and face graphics take 0-based positions.
 */
#include "KvKernel/step30/serialization/KvContextSerialData.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvWireBody.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvTopologyReader.h"

namespace {

constexpr std::uint32_t kTopoContextCode = 141;
constexpr std::uint32_t kSingleWireBodyCode = 153;
constexpr std::uint32_t kBrepDataCode = 154;
constexpr std::uint32_t kCompressedWireBodyCode = 155;
constexpr std::uint32_t kCompressedBrepDataCode = 156;
constexpr std::uint32_t kWireBodyCode = 157;
// A later compressed body kind whose summary also carries a serial tolerance.
constexpr std::uint32_t kLaterCompressedCode = 173;
constexpr std::uint32_t kFaceCode = 149;

constexpr const char16_t* kCompressionErrorTitle = u"__PRC_RESERVED_ATTRIBUTE_PRCCompressionError";

// ReadGeometrySummary reads a double after exactly these types, and GetBodyTypeAndTolerance
// reports one for the same types, so both depend on this one list.
bool HasSerialTolerance(std::uint32_t type) {
    return type == kCompressedWireBodyCode || type == kCompressedBrepDataCode || type == kLaterCompressedCode;
}

// Removes the compression-error markers from the body's attributes; true when there was one.
bool TakeCompressionErrorMarkers(KvBody& body) {
    KvArrayOfModellerAttributes* attributes = body.FindModellerAttributes();
    if (!attributes)
        return false;
    bool found = false;
    // Searches afresh after each removal, since removing an entry can shift the ones behind it; a
    // negative index ends the loop.
    for (int index = attributes->FindByTitle(kCompressionErrorTitle); index >= 0;
         index = attributes->FindByTitle(kCompressionErrorTitle)) {
        attributes->RemoveAt(index);
        found = true;
    }
    return found;
}

} // namespace

// The answer counts from 0 while GetTopologyItem counts from 1. With three items stored, position
// 0 appends and answers 3, and that item is fetched with index 4; position 2 replaces the third
// entry.
std::uint32_t KvContextSerialData::AddTopologyItem(KvTopoItem* item, std::uint32_t position) {
    if (position == 0) {
        m_items.emplace_back(item);
        return static_cast<std::uint32_t>(m_items.size() - 1);
    }
    if (position < m_items.size())
        m_items[position].Assign(item);
    return position;
}

KvTopoItem* KvContextSerialData::GetTopologyItem(std::uint32_t index) const {
    if (index == 0 || index > m_items.size())
        return nullptr;
    return m_items[index - 1].Get();
}

KvBody* KvContextSerialData::GetBody(std::uint32_t index) const {
    if (index == 0 || index > m_bodies.size())
        return nullptr;
    return m_bodies[index - 1].Get();
}

void KvContextSerialData::SetBody(std::uint32_t index, KvBody* body) {
    if (index == 0)
        return;
    // Slots in between stay null: index 5 on a table of two adds slots 3 to 5, and GetBody answers
    // null for 3 and 4 until they are set.
    if (index > m_bodies.size())
        m_bodies.resize(index);
    m_bodies[index - 1].Assign(body);
}

KvBody* KvContextSerialData::GetOrMakeBody(const KvPRCAllBase* item, std::uint32_t index) {
    if (KvBody* body = GetBody(index))
        return body;
    if (index == 0)
        return nullptr;
    KvHandleT<KvBody> made;
    MakeBodyForItem(item, made);
    if (!made)
        return nullptr;
    // The body must be bound to a context before it is recorded, so one is made here if no section
    // has supplied it. When the binding is refused the slot stays empty, and a later call tries
    // again.
    if (!m_context)
        m_context.Assign(new KvTopoContext(0));
    if (made->SetTopoContext(m_context.Get()) != 0)
        return nullptr;
    SetBody(index, made.Get());
    // The slot in the record still counts the body after the local handle is gone, which keeps
    // this pointer valid.
    return made.Get();
}

bool KvContextSerialData::GetBodyTypeAndTolerance(std::uint32_t index, std::uint32_t& type, double& tolerance) const {
    type = 0;
    tolerance = -1.0;
    if (index == 0 || index > m_bodyTypes.size())
        return false;
    type = m_bodyTypes[index - 1];
    // The tolerance table is sized by the summary alone, so it can be shorter than the type table;
    // the tolerance then stays at -1.0.
    if (HasSerialTolerance(type) && index <= m_tolerances.size())
        tolerance = m_tolerances[index - 1];
    return true;
}

void MakeBodyOfType(std::uint32_t type, KvHandleT<KvBody>& body) {
    switch (type) {
    case kSingleWireBodyCode:
    case kCompressedWireBodyCode:
        body.Assign(new KvSingleWireBody());
        break;
    case kBrepDataCode:
    case kCompressedBrepDataCode:
        body.Assign(new KvBrepData());
        break;
    case kWireBodyCode:
        body.Assign(new KvWireBody());
        break;
    // kLaterCompressedCode ends here too: a summary entry of that type has its tolerance read but
    // gets no body.
    default:
        body.Assign(nullptr);
        break;
    }
}

void MakeBodyForItem(const KvPRCAllBase* item, KvHandleT<KvBody>& body) {
    if (!item)
        return;
    // A curve item takes its body as a single-wire body, which is what the resolution accepts for it.
    if (item->IsKindOf(KvCurve::kClassId))
        body.Assign(new KvSingleWireBody());
    else if (item->IsKindOf(KvBrepModel::kClassId) || item->IsKindOf(KvReferenceOnTopoItem::kClassId))
        body.Assign(new KvBrepData());
}

bool ReadTopologicalContext(KvContextSerialData& record, KvDeserialization& reader) {
    // Set before the first read, so a context that fails or is passed over also counts as read,
    // and ReadGeometrySummary will then compare types instead of making bodies.
    record.SetContextRead();
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    if (code != kTopoContextCode)
        return reader.ReadUnknownBySchema(code) || KV_READ_FAIL(reader, kKvReadStatusKept);
    const KvHandleT<KvTopoContext> context(new KvTopoContext(0));
    record.SetTopoContext(context.Get());
    if (!context->Read(reader))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Set while the bodies are read, and cleared after the loop unless a B-rep body reported a
    // face needing a check.
    context->SetBehaviourBit3(true);

    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    // Each body record takes at least its type code.
    if (!reader.CheckCount(count, 2))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The table only grows here, because a summary read earlier may have sized it already and its
    // types are still used below.
    if (record.GetBodyTypeCount() < count)
        record.SetBodyTypeCount(count);

    // Body readers reach the context through the reader, so it is switched for the loop and put
    // back afterwards. For that reason the loop leaves by break, never by return.
    const KvTopoContext* previous = reader.GetCurrentTopoContext();
    reader.SetCurrentTopoContext(context.Get());
    bool needsCheck = false;
    bool read = true;
    for (std::uint32_t i = 0; i < count && read; ++i) {
        KvHandleT<KvBody> body;
        // Starts from the type already recorded, which survives when ReadTopologyContextBody finds
        // an empty slot or passes over a record.
        std::uint32_t type = record.GetBodyType(i);
        if (!ReadTopologyContextBody(reader, body, type)) {
            read = KV_READ_FAIL(reader, kKvReadStatusKept);
            break;
        }
        record.SetBodyType(i, type);
        // Counted before the error and stop tests, so the number includes the record just read.
        record.SetBodiesRead(i + 1);
        if (body)
            record.SetBody(i + 1, body.Get());
        if (reader.HasReportedError()) {
            read = KV_READ_FAIL(reader);
            break;
        }
        // Stopping is not a failure: read stays true and the bodies recorded so far are kept.
        if (record.IsReadStopped())
            break;
        if (!needsCheck && body && body->IsKindOf(KvBrepData::kClassId))
            needsCheck = static_cast<KvBrepData*>(body.Get())->HasFaceNeedingCheck();
    }
    reader.SetCurrentTopoContext(const_cast<KvTopoContext*>(previous));
    if (!read)
        return false;
    if (!needsCheck)
        context->SetBehaviourBit3(false);
    // Graphics read before the context are applied now. After a stopped read, bodies may be
    // missing and the face numbers could differ, which would turn a partial result into a failure,
    // so the step is left out.
    if (!record.IsReadStopped() && !ApplyContextGraphics(record))
        return KV_READ_FAIL(reader);
    record.ClearTables();
    return true;
}

bool ReadTopologyContextBody(KvDeserialization& reader, KvHandleT<KvBody>& body, std::uint32_t& type) {
    body.Assign(nullptr);
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    if (code == 0)
        return true;
    // Each code from 153 to 157 has a case in MakeBodyOfType, so made is not null beyond this
    // test. Widening the range needs a matching case there.
    if (code < kSingleWireBodyCode || code > kWireBodyCode) {
        return reader.ReadUnknownBySchema(code) || KV_READ_FAIL(reader, kKvReadStatusKept);
    }
    KvHandleT<KvBody> made;
    MakeBodyOfType(code, made);
    if (code == kCompressedBrepDataCode || code == kCompressedWireBodyCode) {
        // Only kFailed ends the read. With any other outcome the body is kept, and
        // ReadTopologicalContext then tests IsReadStopped to see whether it can go on.
        const KvCompressedRead outcome = ReadCompressedBody(reader, *made, code);
        if (outcome == KvCompressedRead::kFailed)
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        if (KvTopoContext* context = reader.GetCurrentTopoContext())
            context->SetFromCompressedData(1);
    } else if (!made->Read(reader)) {
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    }
    // A marker makes the context count as coming from compressed data even when the body's own
    // code is an uncompressed one. The markers are taken out, so they do not stay among the body's
    // attributes.
    if (TakeCompressionErrorMarkers(*made))
        if (KvTopoContext* context = reader.GetCurrentTopoContext())
            context->SetFromCompressedData(1);
    // Both outputs are set last, so a failure leaves type unchanged and body null.
    type = code;
    body = made;
    return true;
}

bool ReadGeometrySummary(KvContextSerialData& record, KvDeserialization& reader) {
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    if (count == 0)
        return true;
    // Each entry takes at least its type code.
    if (!reader.CheckCount(count, 2))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Decides the role of the whole summary: without a context read it fills the body slots,
    // otherwise it must agree with them.
    const bool contextRead = record.IsContextRead();
    if (!contextRead) {
        record.SetBodyTypeCount(count);
        // The temporary handle lives until the end of the statement, when the record already
        // counts the new context.
        if (!record.GetTopoContext())
            record.SetTopoContext(KvHandleT<KvTopoContext>(new KvTopoContext(0)).Get());
    } else if (count != record.GetBodyTypeCount()) {
        return KV_READ_FAIL(reader);
    }
    // Resets every tolerance to -1.0, which remains for entries whose type carries none.
    record.SetSerialToleranceCount(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0;
        if (!reader.ReadUnsignedInteger(type))
            return KV_READ_FAIL(reader);
        // Type 0 makes no body and is not compared with the recorded type.
        if (type != 0) {
            if (!contextRead) {
                // A body recorded earlier is kept, since representation items may have obtained it
                // through GetOrMakeBody.
                if (!record.GetBody(i + 1)) {
                    KvHandleT<KvBody> body;
                    MakeBodyOfType(type, body);
                    if (body) {
                        if (body->SetTopoContext(record.GetTopoContext()) != 0)
                            return KV_READ_FAIL(reader);
                        record.SetBody(i + 1, body.Get());
                    }
                }
            } else if (i < record.GetBodiesRead() && type != record.GetBodyType(i)) {
                // Only the types of the bodies read are known.
                return KV_READ_FAIL(reader);
            }
        }
        if (!contextRead)
            record.SetBodyType(i, type);
        // Read whether or not the context came first; otherwise the next entry would start in the
        // middle of this double.
        if (HasSerialTolerance(type)) {
            double tolerance = 0.0;
            if (!reader.ReadDouble(tolerance))
                return KV_READ_FAIL(reader);
            record.SetSerialTolerance(i, tolerance);
        }
    }
    return true;
}

bool ReadContextGraphics(KvContextSerialData& record, KvDeserialization& reader) {
    std::uint32_t kinds = 0;
    if (!reader.ReadUnsignedInteger(kinds))
        return KV_READ_FAIL(reader);
    // Each kind takes at least its code and its count.
    if (!reader.CheckCount(kinds, 4))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    for (std::uint32_t k = 0; k < kinds; ++k) {
        std::uint32_t code = 0;
        std::uint32_t count = 0;
        if (!reader.ReadUnsignedInteger(code) || !reader.ReadUnsignedInteger(count))
            return KV_READ_FAIL(reader);
        // Each element takes at least its Boolean.
        if (!reader.CheckCount(count, 1))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        // Other kinds are read through in the same way, to move past them, but nothing of them is
        // stored.
        const bool faces = code == kFaceCode;
        if (faces)
            record.SetFaceGraphicsCount(count);
        // Every kind starts from default graphics, in the reader as well as in the working copy,
        // so nothing carries over from the kind before.
        const KvGraphicsRecord reset;
        reader.SetCurrentGraphics(reset);
        KvGraphicsRecord working = reset;
        for (std::uint32_t j = 0; j < count; ++j) {
            std::uint8_t given = 0;
            if (!reader.ReadBoolean(given))
                return KV_READ_FAIL(reader);
            // Without a record of its own, an element leaves working as the previous one set it. A
            // face stores those values with its flag clear, so ApplyContextGraphics passes over
            // them.
            if (given && !reader.ReadGraphics(working))
                return KV_READ_FAIL(reader, kKvReadStatusKept);
            if (faces)
                record.SetFaceGraphics(j, given != 0, working);
        }
    }
    return true;
}

bool ApplyContextGraphics(KvContextSerialData& record) {
    const std::uint32_t count = record.GetFaceGraphicsCount();
    KvTopoContext* context = record.GetTopoContext();
    // Having nothing to apply yet is a success: the graphics stay in the record for a call made
    // after the context is read.
    if (count == 0 || !record.IsContextRead() || !context)
        return true;
    KvgArrayOfHandle faces;
    // Graphics and faces are matched by position alone, so the numbers must agree before the first
    // face is touched. With 6 records and 5 faces, none is changed.
    if (context->CollectFaces(faces, true, nullptr) != 0 || faces.GetCount() != count)
        return false;
    for (std::uint32_t j = 0; j < count; ++j) {
        if (!record.HasFaceGraphics(j))
            continue;
        auto* face = static_cast<KvFace*>(faces[int(j)].Get());
        face->GetOrMakeNameInfo().SetGraphics(record.GetFaceGraphics(j));
    }
    // Once cleared, the count is 0 and another call returns at once instead of applying the
    // graphics twice.
    record.ClearFaceGraphics();
    return true;
}
