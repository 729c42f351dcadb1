// The topology records: items, vertices, edges, coedges, loops, faces, shells, connexes, bodies and the topology
// context, and the references between them.
#include "KvKernel/step30/serialization/KvTopologyReader.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvMultipleVertex.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/KvWireBody.h"
#include "KvKernel/step30/KvWireEdge.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"

#include <memory>

namespace {

// Codes of the two base records. They serve only to read the schema extension at the end of the
// base part; MakeTopologyItem makes no item for them.
constexpr std::uint32_t kTopoItemSchemaCode = 142;
constexpr std::uint32_t kBodySchemaCode = 152;
// The class that a coedge's UV curve must be of, when it has one.
constexpr std::uint32_t kBSplineCurveClassId = 14033;
constexpr std::uint8_t kUnknownOrientation = 2;

// Counts topology records being read, across the recursion of references.
class TopologyNesting {
public:
    // At the limit the guard does not enter and leaves the count alone, so the destructor must
    // lower it only for a guard that did enter. The caller has to ask Entered() before it reads
    // on.
    TopologyNesting() : m_entered(Depth() < kKvMaxTopologyNesting) {
        if (m_entered)
            ++Depth();
    }
    ~TopologyNesting() {
        if (m_entered)
            --Depth();
    }
    TopologyNesting(const TopologyNesting&) = delete;
    TopologyNesting& operator=(const TopologyNesting&) = delete;
    bool Entered() const { return m_entered; }

private:
    // Reading runs on one thread at a time (the import is not reentrant); the guard restores the count on unwind.
    static std::uint32_t& Depth() {
        // The count is shared by all readers, which lets the limit hold through the recursive Read
        // calls without being passed along.
        static std::uint32_t depth = 0;
        return depth;
    }
    bool m_entered;
};

// A new empty item of a record code; null for a code no topology record has.
KvTopoItem* MakeTopologyItem(std::uint32_t code) {
    // Codes 153 and 155 make the same class, as do 154 and 156. The second of each pair is the
    // compressed form, which ReadTopologyItem sends to ReadCompressedBody instead of the item's
    // own Read.
    switch (code) {
    case 143:
        return new KvMultipleVertex();
    case 144:
        return new KvUniqueVertex();
    case 145:
        return new KvWireEdge();
    case 146:
        return new KvEdge();
    case 147:
        return new KvCoEdge();
    case 148:
        return new KvLoop();
    case 149:
        return new KvFace();
    case 150:
        return new KvShell();
    case 151:
        return new KvConnex();
    case 153:
    case 155:
        return new KvSingleWireBody();
    case 154:
    case 156:
        return new KvBrepData();
    default:
        return nullptr;
    }
}

// A reference the field cannot do without: a null item or one of another class fails.
template <class T> [[nodiscard]] bool ReadRequired(KvDeserialization& reader, KvHandleT<KvTopoItem>& item, T*& out) {
    // The typed pointer is borrowed from the item handle, so the caller must keep that handle
    // while it uses the pointer.
    out = nullptr;
    if (!ReadTopologyItem(reader, item, T::kClassId, KvTopoMismatch::kFail))
        return false;
    // A successful ReadTopologyItem can still give no item: code 0, an index with nothing behind
    // it, or a record skipped through the schema. For a required field each of these is a failure.
    if (!item)
        return KV_READ_FAIL(reader);
    out = static_cast<T*>(item.Get());
    return true;
}

// The optional tolerance: a Boolean, then the Double when set.
[[nodiscard]] bool ReadOptionalDouble(KvDeserialization& reader, double& value, bool& present) {
    std::uint8_t has = 0;
    if (!reader.ReadBoolean(has))
        return false;
    present = has != 0;
    // An absent value leaves the variable untouched, so the caller sets its default before the
    // call or tests present afterwards.
    return !present || reader.ReadDouble(value);
}

// A count of elements of at least minBits bits each, checked against what the stream can still hold.
[[nodiscard]] bool ReadCount(KvDeserialization& reader, std::uint32_t& count, std::uint32_t minBits) {
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    // The smallest size per element bounds the count: 1000 elements of at least 6 bits need 6000
    // bits still to come. This stops a damaged count before a long loop starts.
    return reader.CheckCount(count, minBits) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

// A counted list of required references (two bits each at least), each handed to add; add answering false fails
// the read.
template <class T, class Add> [[nodiscard]] bool ReadRequiredList(KvDeserialization& reader, Add add) {
    std::uint32_t count = 0;
    if (!ReadCount(reader, count, 2))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvTopoItem> item;
        T* element = nullptr;
        if (!ReadRequired(reader, item, element))
            return false;
        // A failure part way takes nothing back: elements already handed to add stay where it put
        // them.
        if (!add(element))
            return KV_READ_FAIL(reader);
    }
    return true;
}

[[nodiscard]] bool ReadCurveField(KvDeserialization& reader, KvHandleT<KvgCurve>& out) {
    KvgGeometryHandle field;
    if (!ReadCurveOrReference(reader, field))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // An empty field is accepted and gives a null curve; only geometry that is not a curve fails.
    KvgGeometry* geometry = field.object.Get();
    if (geometry && !geometry->IsKindOf(KvgCurve::kClassId))
        return KV_READ_FAIL(reader);
    out.Assign(static_cast<KvgCurve*>(geometry));
    return true;
}

} // namespace

KvContextSerialData* CurrentTopologyRecord(KvDeserialization& reader) {
    // Topology indexes have a meaning only within the current record, so both adding and looking
    // up go through here. Without a context there is no record.
    KvFileStructureContext* context = reader.GetContext();
    return context ? context->GetContextHelper().GetCurrentSerialData() : nullptr;
}

std::uint32_t AddTopologyItem(KvDeserialization& reader, KvTopoItem* item, std::uint32_t position) {
    KvContextSerialData* record = CurrentTopologyRecord(reader);
    // Without a current record the item is not registered and the answer is 0; the reading itself
    // can go on.
    return record ? record->AddTopologyItem(item, position) : 0;
}

KvTopoItem* GetTopologyItem(KvDeserialization& reader, std::uint32_t index) {
    KvContextSerialData* record = CurrentTopologyRecord(reader);
    return record ? record->GetTopologyItem(index) : nullptr;
}

// A reference is either an index of an item met before or a type code followed by the item's whole
// record. Reading such a record comes back here for the items inside it, so the topology is built
// depth first. True with an empty out is a normal result, for instance for code 0; callers that
// need an item use ReadRequired.
bool ReadTopologyItem(KvDeserialization& reader, KvHandleT<KvTopoItem>& out, std::uint32_t requiredClass,
                      KvTopoMismatch mismatch) {
    out.Assign(nullptr);
    std::uint8_t stored = 0;
    if (!reader.ReadBoolean(stored))
        return KV_READ_FAIL(reader);
    if (stored) {
        std::uint32_t index = 0;
        if (!reader.ReadUnsignedInteger(index))
            return KV_READ_FAIL(reader);
        // The item found may still be in the middle of its own record, because items are
        // registered before they are read. An unknown index gives null and no failure here.
        KvTopoItem* item = GetTopologyItem(reader, index);
        if (item && requiredClass != 0 && !item->IsKindOf(requiredClass)) {
            if (mismatch == KvTopoMismatch::kFail)
                return KV_READ_FAIL(reader);
            item = nullptr;
        }
        out.Assign(item);
        return true;
    }
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    if (code == 0)
        return true;
    KvHandleT<KvTopoItem> item(MakeTopologyItem(code));
    if (!item) {
        if (!reader.ReadUnknownBySchema(code))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        // The skipped record still takes a place in the numbering. Without this empty entry, the
        // indexes of the items after it would point one item too far.
        AddTopologyItem(reader, nullptr, 0);
        return true;
    }
    const bool matches = requiredClass == 0 || item->IsKindOf(requiredClass);
    // A field that cannot take the class refuses the record before reading it, so that such records cannot nest.
    if (!matches && mismatch == KvTopoMismatch::kFail)
        return KV_READ_FAIL(reader);
    // Only records written in place are counted; a stored index has returned above. A connex with
    // a shell, face, loop, coedge, edge and vertex nested in it reaches a depth of seven.
    const TopologyNesting nesting;
    if (!nesting.Entered())
        return KV_READ_FAIL(reader);
    // Registration must come before the record is read, so that an item is numbered ahead of the
    // items nested in it. Done afterwards, a face would come after its own loops and stored
    // indexes would find the wrong items.
    AddTopologyItem(reader, item.Get(), 0);
    if (code == 155 || code == 156) {
        // Nested in a reference, a compressed body that cannot be decoded leaves the stream at an unknown place.
        if (ReadCompressedBody(reader, static_cast<KvBody&>(*item), code) != KvCompressedRead::kRead)
            return KV_READ_FAIL(reader);
    } else if (!item->Read(reader)) {
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    }
    // An item of the wrong class has been read in full and registered by now, so the stream stands
    // at the next field and later indexes can still find the item. Only this field stays empty.
    if (matches)
        out = item;
    return true;
}

KvCompressedRead ReadCompressedBody(KvDeserialization& reader, KvBody& body, std::uint32_t code) {
    bool read = false;
    // Any code other than 155 is decoded as brep data, so the caller must pass 155 or 156 and a
    // body made for that code. For a body of another class the cast gives the decoder null.
    if (code == 155)
        read = ReadQZSingleWireBody(reader, dynamic_cast<KvSingleWireBody*>(&body));
    else
        read = ReadQZBrepData(reader, dynamic_cast<KvBrepData*>(&body));
    return read ? KvCompressedRead::kRead : KvCompressedRead::kFailed;
}

bool KvTopoItem::Read(KvDeserialization& reader) {
    std::uint8_t hasBaseInformation = 0;
    if (!reader.ReadBoolean(hasBaseInformation))
        return KV_READ_FAIL(reader);
    if (hasBaseInformation) {
        // The name information is filled on the side and attached once complete, so a failure in
        // between leaves the item's present information in place.
        auto info = std::make_unique<KvNameInfo>();
        if (!KvPRCAllBase::Read(reader))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        if (!reader.ReadName(info->name) || !reader.ReadUnsignedInteger(info->ids.uniqueId))
            return KV_READ_FAIL(reader);
        SetNameInfo(std::move(info));
    }
    // Each class level ends with its own schema extension, base level first. For an edge the order
    // is item fields and extension, wire edge fields and extension, then edge fields and
    // extension; changing it would misplace every later read.
    return reader.ReadSchemaExtension(kTopoItemSchemaCode) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvBody::Read(KvDeserialization& reader) {
    if (!KvTopoItem::Read(reader))
        return false;
    std::uint8_t behaviour = 0;
    if (!reader.ReadCharacter(behaviour))
        return KV_READ_FAIL(reader);
    // The lowest bit wins: a behaviour of 3 gives kBoxKind1, 2 gives kBoxKind2, and 4 gives no box
    // flag.
    flags = (behaviour & 1u) ? kBoxKind1 : (behaviour & 2u) ? kBoxKind2 : 0;
    // Bodies read under a current topology context share it. A body read without one gets a
    // context of its own, made with its box flags.
    if (KvTopoContext* context = reader.GetCurrentTopoContext()) {
        if (SetTopoContext(context) != 0)
            return KV_READ_FAIL(reader);
    } else {
        const KvHandleT<KvTopoContext> made(new KvTopoContext(flags));
        if (SetTopoContext(made.Get()) != 0)
            return KV_READ_FAIL(reader);
    }
    return reader.ReadSchemaExtension(kBodySchemaCode) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvTopoContext::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    std::uint8_t behaviour = 0;
    if (!reader.ReadCharacter(behaviour) || !reader.ReadDouble(granularity) || !reader.ReadDouble(tolerance))
        return KV_READ_FAIL(reader);
    // Only the low three bits are kept: 0x0F is stored as 7.
    SetBehaviour(behaviour & 0x7u);
    bool present = false;
    if (!ReadOptionalDouble(reader, smallestFaceThickness, present))
        return KV_READ_FAIL(reader);
    // The default depends on the granularity, which must therefore be read first: a granularity of
    // 0.001 gives a thickness of 0.1.
    if (!present)
        smallestFaceThickness = granularity * 100.0;
    if (!ReadOptionalDouble(reader, scale, present))
        return KV_READ_FAIL(reader);
    if (!present)
        scale = 1.0;
    // Reached only when every value has been read or given its default, so a context that failed
    // before this point is not marked.
    SetValuesSet(1);
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvMultipleVertex::Read(KvDeserialization& reader) {
    if (!KvTopoItem::Read(reader))
        return false;
    std::uint32_t count = 0;
    // A point takes at least three Doubles of two bits.
    if (!ReadCount(reader, count, 6))
        return false;
    // The stored points replace those the vertex had. The squared tolerance goes back to -1, which
    // no real square can be, so an earlier value cannot be taken for one of the new points.
    m_points.Clear();
    m_toleranceSquared = -1.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        KvgVector3d point;
        if (!ReadVector3d(reader, point))
            return KV_READ_FAIL(reader);
        m_points.Append(point);
    }
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvUniqueVertex::Read(KvDeserialization& reader) {
    if (!KvTopoItem::Read(reader))
        return false;
    if (!ReadVector3d(reader, m_point))
        return KV_READ_FAIL(reader);
    bool present = false;
    // The tolerance is cleared first because an absent one is not written: such a vertex ends with
    // 0.
    m_tolerance = 0.0;
    if (!ReadOptionalDouble(reader, m_tolerance, present))
        return KV_READ_FAIL(reader);
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvWireEdge::Read(KvDeserialization& reader) {
    if (!KvTopoItem::Read(reader) || !ReadCurveField(reader, m_curve))
        return false;
    std::uint8_t hasInterval = 0;
    if (!reader.ReadBoolean(hasInterval))
        return KV_READ_FAIL(reader);
    // The two bounds are present only after a set Boolean; otherwise the interval keeps the value
    // it had.
    if (hasInterval && (!reader.ReadDouble(m_interval.min) || !reader.ReadDouble(m_interval.max)))
        return KV_READ_FAIL(reader);
    return reader.ReadSchemaExtension(KvWireEdge::kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvEdge::Read(KvDeserialization& reader) {
    if (!KvWireEdge::Read(reader))
        return false;
    // A vertex field of another class is read and left empty.
    KvHandleT<KvTopoItem> vertex;
    if (!ReadTopologyItem(reader, vertex, KvVertex::kClassId, KvTopoMismatch::kDrop))
        return false;
    m_start.Assign(static_cast<KvVertex*>(vertex.Get()));
    // The handle can be used again because ReadTopologyItem empties it first; a missing end vertex
    // does not inherit the start vertex.
    if (!ReadTopologyItem(reader, vertex, KvVertex::kClassId, KvTopoMismatch::kDrop))
        return false;
    m_end.Assign(static_cast<KvVertex*>(vertex.Get()));
    bool present = false;
    m_tolerance = 0.0;
    if (!ReadOptionalDouble(reader, m_tolerance, present))
        return KV_READ_FAIL(reader);
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvCoEdge::Read(KvDeserialization& reader) {
    if (!KvTopoItem::Read(reader))
        return false;
    KvHandleT<KvTopoItem> item;
    KvEdge* edge = nullptr;
    if (!ReadRequired(reader, item, edge))
        return false;
    SetEdge(edge);
    KvHandleT<KvgCurve> uvCurve;
    if (!ReadCurveField(reader, uvCurve))
        return false;
    // A coedge may lack a UV curve, but one that is present has to be of this class. The test
    // comes before SetUVCurve, so a refused curve is not stored.
    if (uvCurve && !uvCurve->IsKindOf(kBSplineCurveClassId))
        return KV_READ_FAIL(reader);
    SetUVCurve(uvCurve.Get());
    if (!reader.ReadCharacter(m_orientationWithLoop) || !reader.ReadCharacter(m_uvOrientation))
        return KV_READ_FAIL(reader);
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvLoop::Read(KvDeserialization& reader) {
    if (!KvTopoItem::Read(reader))
        return false;
    std::uint32_t count = 0;
    if (!reader.ReadCharacter(m_orientationWithSurface))
        return KV_READ_FAIL(reader);
    // A coedge reference and its neighbour index take at least three bits.
    if (!ReadCount(reader, count, 3))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvTopoItem> item;
        KvCoEdge* coedge = nullptr;
        if (!ReadRequired(reader, item, coedge))
            return false;
        if (AddCoEdge(coedge) != 0)
            return KV_READ_FAIL(reader);
        std::uint32_t neighbourIndex = 0;
        if (!reader.ReadUnsignedInteger(neighbourIndex))
            return KV_READ_FAIL(reader);
        // Index 0 means that no neighbour is named. Links point backwards: the neighbour has to be
        // registered already, so of two coedges that meet, the one read later carries the index.
        if (neighbourIndex == 0)
            continue;
        KvTopoItem* neighbour = GetTopologyItem(reader, neighbourIndex);
        if (!neighbour || !neighbour->IsKindOf(KvCoEdge::kClassId))
            return KV_READ_FAIL(reader);
        // The link is made from the earlier coedge's side. If that one is registered at index 7, a
        // later coedge storing 7 is passed to it here.
        static_cast<KvCoEdge*>(neighbour)->AddNeighbour(coedge);
    }
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvFace::Read(KvDeserialization& reader) {
    if (!KvTopoItem::Read(reader))
        return false;
    KvgGeometryHandle surface;
    if (!ReadSurfaceOrReference(reader, surface))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (surface.object && !surface.object->IsKindOf(KvgSurface::kClassId))
        return KV_READ_FAIL(reader);
    // The surface is set ahead of the loops because BuildOuterLoop, at the end, needs its domain.
    m_surface = surface;
    PropagateSurfaceToLoops();
    std::uint8_t hasTrimDomain = 0;
    if (!reader.ReadBoolean(hasTrimDomain))
        return KV_READ_FAIL(reader);
    if (hasTrimDomain && !ReadBox2d(reader, m_trimBox))
        return KV_READ_FAIL(reader);
    bool present = false;
    if (!ReadOptionalDouble(reader, m_tolerance, present))
        return KV_READ_FAIL(reader);
    std::uint32_t count = 0;
    std::int32_t outerIndex = 0;
    // The outer index stands between the count and the loops, so ReadCount does not fit here; the
    // count is checked once both are read.
    if (!reader.ReadUnsignedInteger(count) || !reader.ReadInteger(outerIndex))
        return KV_READ_FAIL(reader);
    // A loop reference takes at least two bits.
    if (!reader.CheckCount(count, 2))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The index is kept in 16 bits: -1 becomes 65535, and the signed comparison after the loop
    // turns it back to -1, which equals no count. With two loops, an index of 0 or 1 names a
    // listed loop and 2 asks for the built one.
    m_outerLoopIndex = static_cast<std::uint16_t>(outerIndex);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvTopoItem> item;
        KvLoop* loop = nullptr;
        if (!ReadRequired(reader, item, loop))
            return false;
        if (AddLoop(loop) != 0)
            return KV_READ_FAIL(reader);
    }
    // An outer index equal to the loop count: the listed loops are all inner ones, the outer one is the
    // surface's domain.
    if (static_cast<std::int16_t>(m_outerLoopIndex) == static_cast<std::int64_t>(count) && BuildOuterLoop() != 0)
        return KV_READ_FAIL(reader);
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvShell::Read(KvDeserialization& reader) {
    if (!KvTopoItem::Read(reader))
        return false;
    std::uint8_t closed = 0;
    if (!reader.ReadBoolean(closed))
        return KV_READ_FAIL(reader);
    m_closed = closed;
    std::uint32_t count = 0;
    // A face reference and its orientation take at least ten bits.
    if (!ReadCount(reader, count, 10))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvTopoItem> item;
        KvFace* face = nullptr;
        if (!ReadRequired(reader, item, face))
            return false;
        // The orientation belongs to this use of the face in this shell, so it goes to AddFace and
        // is not set on the face. A stored 7 is passed on as 2.
        std::uint8_t orientation = 0;
        if (!reader.ReadCharacter(orientation))
            return KV_READ_FAIL(reader);
        // An orientation beyond the three known values is unknown.
        if (orientation > kUnknownOrientation)
            orientation = kUnknownOrientation;
        if (AddFace(face, orientation) != 0)
            return KV_READ_FAIL(reader);
    }
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvConnex::Read(KvDeserialization& reader) {
    if (!KvTopoItem::Read(reader))
        return false;
    // AddShell answers 0 on success, so the comparison turns its status into the true that
    // ReadRequiredList expects.
    if (!ReadRequiredList<KvShell>(reader, [this](KvShell* shell) { return AddShell(shell) == 0; }))
        return false;
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvSingleWireBody::Read(KvDeserialization& reader) {
    if (!KvBody::Read(reader))
        return false;
    // A wire edge field of another class is read and left empty.
    KvHandleT<KvTopoItem> edge;
    // A missing edge is no failure here: the body is then read with an empty wire edge, whereas
    // the lists of the other bodies insist on each element.
    if (!ReadTopologyItem(reader, edge, KvWireEdge::kClassId, KvTopoMismatch::kDrop))
        return false;
    m_wireEdge.Assign(static_cast<KvWireEdge*>(edge.Get()));
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvBrepData::Read(KvDeserialization& reader) {
    if (!KvBody::Read(reader))
        return false;
    // The lambda answers true for every connex, so only a reference that cannot be read, is empty
    // or has the wrong class ends the list.
    if (!ReadRequiredList<KvConnex>(reader, [this](KvConnex* connex) {
            AddConnex(connex);
            return true;
        }))
        return false;
    // The corners are in the stream only for a body with box flags, so KvBody::Read has to come
    // first. All six are read before any is stored as a float, and a failed read leaves the old
    // box whole.
    if (HasBoundingBoxFlags()) {
        double corners[6] = {};
        for (double& value : corners)
            if (!reader.ReadDouble(value))
                return KV_READ_FAIL(reader);
        for (int i = 0; i < 6; ++i)
            m_box[i] = static_cast<float>(corners[i]);
    }
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvWireBody::Read(KvDeserialization& reader) {
    if (!KvBody::Read(reader))
        return false;
    // The class test also lets a KvEdge through, since it is a wire edge with vertices and a
    // tolerance added.
    if (!ReadRequiredList<KvWireEdge>(reader, [this](KvWireEdge* edge) {
            AddWireEdge(edge);
            return true;
        }))
        return false;
    return reader.ReadSchemaExtension(kPRCType) || KV_READ_FAIL(reader, kKvReadStatusKept);
}
