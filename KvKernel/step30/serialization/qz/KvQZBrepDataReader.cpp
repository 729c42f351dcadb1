/*
 * Decodes one compressed B-rep body from the stream into a body the caller supplies. The header
 * sets the tolerances, the topology context and the index width that later reads depend on; then
 * the shells and faces are read, and only after that are the faces built. What follows works on
 * the finished faces: their base information, the closed flags and the original face order. The
 * face list and the Iso flag arrays are handed on through the decoder itself, which is passed to
 * the topology reader and the builder. Records and maps go when Read ends, the links on faces and
 * edges when the decoder is destroyed.
 */
#include "KvKernel/step30/serialization/qz/KvQZBrepDataReader.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvgAdditionalData.h"
#include "KvKernel/base/KvgObjectWithAdditionalData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFace.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceBuilding.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"
#include "KvKernel/step30/serialization/qz/KvQZTopologyReading.h"

#include <vector>

namespace {

// Authoring-version gate of the body's own topology context; format gates of the tolerance divisor, the
// per-face base information and the Iso totals with the face order.
constexpr std::uint32_t kVersionSharedContext = 3279;
constexpr std::uint32_t kVersionNoDivisor = 3295;
constexpr std::uint32_t kVersionFaceBaseInformation = 5073;
constexpr std::uint32_t kVersionIsoTotals = 5298;
// An index of more bits than this cannot be held.
constexpr std::uint32_t kMaxIndexWidth = 32;
constexpr std::uint32_t kBrepDataType = 156;
// The additional-data id of the links the reader makes.
constexpr std::int32_t kLinkType = 10001;

// Releases the records and deletes the maps however the body ends.
struct RecordRelease {
    RecordRelease() = default;
    RecordRelease(const RecordRelease&) = delete;
    RecordRelease& operator=(const RecordRelease&) = delete;
    // Being a destructor, this also runs when a build throws, before the exception reaches the
    // caller that turns it into a failed body.
    ~RecordRelease() {
        ReleaseQZRecords();
        DeleteQZPointerMaps();
    }
};

// Compares by identity, not by content: two separate records with equal data count as different. A
// missing list holds nothing.
bool Holds(const KvgArrayOfHandle* list, const KvgCountedObject* record) {
    if (!list)
        return false;
    for (std::uint32_t k = 0; k < list->GetCount(); ++k)
        if ((*list)[int(k)].Get() == record)
            return true;
    return false;
}

} // namespace

// Runs for failed bodies as well, so it must cope with partly built topology: null faces, null
// loops and co-edges without an edge are passed over. An edge used by several co-edges is visited
// once for each of them.
KvQZBrepDataReader::~KvQZBrepDataReader() {
    if (!m_body)
        return;
    KvgArrayOfHandle faces;
    static_cast<void>(m_body->GetFaces(faces, nullptr)); // a body without faces lists none
    for (std::uint32_t f = 0; f < faces.GetCount(); ++f) {
        auto* face = static_cast<KvFace*>(faces[int(f)].Get());
        if (!face)
            continue;
        face->RemoveAdditionalData(kLinkType);
        for (std::uint32_t l = 0; l < face->GetLoopCount(); ++l) {
            const KvLoop* loop = face->GetLoop(l);
            for (std::uint32_t c = 0; loop && c < loop->GetCoEdgeCount(); ++c)
                if (KvEdge* edge = loop->GetCoEdge(c)->GetEdge())
                    edge->RemoveAdditionalData(kLinkType);
        }
    }
}

void KvQZBrepDataReader::ResizeQZFlagArrays(std::size_t count) {
    if (m_isoFlags.size() < count)
        m_isoFlags.resize(count);
}

bool KvQZBrepDataReader::Read() {
    // Has to be a named local declared before the decoding, so that it lives until Decode has
    // returned or thrown.
    const RecordRelease release;
    return Decode();
}

bool KvQZBrepDataReader::Decode() {
    KvDeserialization& reader = *m_qz.GetDeserialization();
    const std::uint32_t format = m_qz.GetFormatVersion();
    m_qz.Reset();
    double tolerance = 0.0;
    if (!m_qz.ReadDouble(tolerance))
        return false;
    // Must come before any geometry is read, because curve records scale their quantised values by
    // this tolerance. It takes the value as read, without the divisor applied to the context's
    // tolerance below.
    SetQZTolerances(tolerance);
    std::uint32_t divisor = 1;
    if (format < kVersionNoDivisor && !m_qz.ReadUnsignedInteger(divisor))
        return false;

    // Older bodies get a fresh context of their own. Newer ones share the stream's current
    // context; if there is none, the body keeps the one it already has, and lacking that too it
    // fails below.
    if (m_qz.GetVersion() < kVersionSharedContext) {
        const KvHandleT<KvTopoContext> made(new KvTopoContext(0));
        if (m_body->SetTopoContext(made.Get()) != 0)
            return KV_READ_FAIL(reader);
    } else if (KvTopoContext* current = m_qz.GetCurrentTopoContext()) {
        if (m_body->SetTopoContext(current) != 0)
            return KV_READ_FAIL(reader);
        current->SetBehaviour(0);
    }
    KvTopoContext* context = m_body->GetTopoContext();
    if (!context)
        return KV_READ_FAIL(reader);
    // For older formats a stored tolerance of 0.01 with a divisor of 10 gives 0.001; from the gate
    // on the divisor is not in the stream and the value is used directly.
    context->tolerance = format >= kVersionNoDivisor ? tolerance : tolerance / double(divisor);

    std::uint32_t width = 0;
    if (!m_qz.ReadWidthPrefixedUnsigned(width))
        return false;
    // Refused before the width is used, since the totals below and later indexes are read with
    // this many bits.
    if (width > kMaxIndexWidth)
        return KV_READ_FAIL(reader);
    m_qz.indexWidth = width;
    if (format >= kVersionIsoTotals) {
        std::uint32_t vertexTotal = 0;
        std::uint32_t edgeTotal = 0;
        // Both totals are stored in index-width bits, vertices first. An edge total of 12 starts
        // anaEdgeCounter at 12 and isoEdgeCounter at 0, which keeps the two numberings apart.
        if (!m_qz.ReadUnsignedBits(width, vertexTotal) || !m_qz.ReadUnsignedBits(width, edgeTotal))
            return false;
        m_isoVertexTotal = vertexTotal;
        m_qz.isoVertexTotal = vertexTotal;
        m_qz.anaEdgeCounter = edgeTotal;
        m_qz.isoEdgeCounter = 0;
    }
    // The maps must be emptied before the topology is read, so that no entry from an earlier body
    // is found under this body's indexes.
    ResetQZPointerMaps();
    if (!ReadQZShellsAndFaces(m_qz, *this, *m_body))
        return false;
    // A face left without its surface or an edge without its curve: the body's data do not hold together.
    if (!BuildQZFaces(*this))
        return KV_READ_FAIL(reader);
    static_cast<void>(m_body->CheckAgainstTolerance()); // the check does not decide the body
    context->SetFromCompressedData(1);
    // This information follows all shells and faces in the stream, so it cannot be read together
    // with each face's record.
    if (format >= kVersionFaceBaseInformation && !ReadFaceBaseInformation())
        return false;
    for (std::uint32_t c = 0; c < m_body->GetConnexCount(); ++c) {
        KvConnex* connex = m_body->GetConnex(c);
        for (std::uint32_t s = 0; connex && s < connex->GetShellCount(); ++s)
            static_cast<void>(connex->GetShell(s)->UpdateClosedFlag()); // does not decide the body
    }
    // Needs the records still linked to the faces, so it has to run before the clean-up in Read
    // and in the destructor.
    if (format >= kVersionIsoTotals && !RestoreFaceOrder())
        return false;
    return reader.ReadSchemaExtension(kBrepDataType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvQZBrepDataReader::ReadFaceBaseInformation() {
    KvDeserialization& reader = *m_qz.GetDeserialization();
    // The stream holds one entry per face without an identifier, so the list's reading order alone
    // pairs each entry with its face.
    for (void* entry : m_faces) {
        auto* face = static_cast<KvFace*>(entry);
        // The read may replace the list; the records it dropped (links and markers) go back afterwards.
        std::vector<KvHandle> kept;
        // The handles keep the records alive while the read may discard the list that held them.
        if (const KvgArrayOfHandle* list = face->GetAdditionalDataList())
            for (std::uint32_t k = 0; k < list->GetCount(); ++k)
                kept.push_back((*list)[int(k)]);
        // The qualified call bypasses the virtual override, so just the base part is read and the
        // face's own data stays as built.
        if (!face->KvTopoItem::Read(reader))
            return false;
        for (const KvHandle& record : kept)
            if (!Holds(face->GetAdditionalDataList(), record.Get()))
                face->AddAdditionalData(static_cast<KvgAdditionalData*>(record.Get()));
    }
    return true;
}

// Puts each shell's faces back in their original order. The faces arrive with the Iso ones first
// and the others after, and the flags say which kind belongs in each slot. With flags 0,1,0,1 and
// faces A,B,C,D, two are Iso, so the others start at index 2 and the result is C,A,D,B.
bool KvQZBrepDataReader::RestoreFaceOrder() {
    std::size_t shellIndex = 0;
    for (std::uint32_t c = 0; c < m_body->GetConnexCount(); ++c) {
        KvConnex* connex = m_body->GetConnex(c);
        // The shell index runs on over all connexes and is not restarted for each, matching the
        // single list of flag arrays.
        for (std::uint32_t s = 0; connex && s < connex->GetShellCount(); ++s, ++shellIndex) {
            KvShell& shell = *connex->GetShell(s);
            if (shellIndex >= m_isoFlags.size())
                return KV_READ_FAIL(*m_qz.GetDeserialization());
            const KvgArrayOfByte& flags = m_isoFlags[shellIndex];
            const std::uint32_t n = shell.GetFaceCount();
            if (flags.GetCount() != n)
                return KV_READ_FAIL(*m_qz.GetDeserialization());
            std::uint32_t set = 0;
            for (std::uint8_t flag : flags)
                set += flag ? 1 : 0;
            // Copies are needed because the slots are rewritten in place: in the example above,
            // slot 0 receives C and would destroy A before slot 1 asks for it.
            std::vector<KvHandle> faces;
            std::vector<std::uint8_t> orientations;
            for (std::uint32_t k = 0; k < n; ++k) {
                faces.push_back(shell.GetFaces()[int(k)]);
                orientations.push_back(shell.GetOrientations()[int(k)]);
            }
            std::uint32_t nextIso = 0;
            std::uint32_t nextOther = set;
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint32_t from = flags[int(k)] ? nextIso++ : nextOther++;
                shell.GetFaces()[int(k)] = faces[from];
                // The orientation moves with its face; reordering one array alone would give faces
                // the wrong side.
                shell.GetOrientations()[int(k)] = orientations[from];
                const auto* record =
                    dynamic_cast<const KvQZFace*>(GetQZLinkedRecord(static_cast<KvFace*>(faces[from].Get())));
                // Cross-checks the flag against the kind of the linked record. A face without such
                // a record passes unchecked. A mismatch can show up after some slots were
                // rewritten, but then the whole body fails.
                if (record && record->IsIso() != (flags[int(k)] != 0))
                    return KV_READ_FAIL(*m_qz.GetDeserialization());
            }
        }
    }
    return true;
}
