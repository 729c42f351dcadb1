// The readers of the representation items (types 232 to 240), of the entity references (203) and the family
// reader of the reading context.
#include "KvKernel/step30/serialization/KvRepresentationItemReader.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvDirection.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvPlane.h"
#include "KvKernel/step30/KvPoint.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvPolyWire.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSet.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvProductMarkupSerializationHelper.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"

namespace {

// Items nest through sets; the depth of the item being read.
int g_itemDepth = 0;

class NestingGuard {
public:
    NestingGuard() { ++g_itemDepth; }
    ~NestingGuard() { --g_itemDepth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool IsTooDeep() const { return g_itemDepth > kKvMaxItemNesting; }
};

KvRepresentationItem* MakeItem(std::uint32_t type) {
    switch (type) {
    case KvBrepModel::kPRCType:
        return new KvBrepModel;
    case KvCurve::kPRCType:
        return new KvCurve;
    case KvDirection::kPRCType:
        return new KvDirection;
    case KvPlane::kPRCType:
        return new KvPlane;
    case KvPointSet::kPRCType:
        return new KvPointSet;
    case KvPolyBrepModel::kPRCType:
        return new KvPolyBrepModel;
    case KvPolyWire::kPRCType:
        return new KvPolyWire;
    case KvSet::kPRCType:
        return new KvSet;
    case KvCoordinateSystem::kPRCType:
        return new KvCoordinateSystem;
    default:
        return nullptr;
    }
}

[[nodiscard]] bool ReadVector(KvDeserialization& reader, KvgVector3d& out) {
    return reader.ReadDouble(out.x) && reader.ReadDouble(out.y) && reader.ReadDouble(out.z);
}

// The end of the readers that keep their result whatever the user data: schema extension, user data; true on success.
[[nodiscard]] bool EndIgnoringUserData(KvDeserialization& reader, std::uint32_t type) {
    if (!reader.ReadSchemaExtension(type))
        return false;
    // The record is read; a failure in its user data has set the status, and the next read fails there.
    (void)reader.SkipUserData();
    return true;
}

// The end of the readers that fail with status 1 on their user data.
int EndWithUserData(KvDeserialization& reader, std::uint32_t type) {
    if (!reader.ReadSchemaExtension(type))
        return 0;
    if (!reader.SkipUserData())
        return KV_READ_FAIL(reader);
    return 1;
}

// The has-body flag and, when set, the topology-context and body indices, recorded for the item. true or false.
[[nodiscard]] bool ReadPendingBodyOf(KvDeserialization& reader, KvRepresentationItem* item) {
    std::uint8_t hasBody = 0;
    if (!reader.ReadBoolean(hasBody))
        return false;
    if (!hasBody)
        return true;
    std::uint32_t contextNumber = 0;
    std::uint32_t bodyIndex = 0;
    if (!reader.ReadUnsignedInteger(contextNumber) || !reader.ReadUnsignedInteger(bodyIndex))
        return false;
    reader.GetContext()->AddPendingBody(contextNumber, bodyIndex, item);
    return true;
}

} // namespace

KvCoordinateSystem* ResolveLocalCoordinateSystem(KvDeserialization& reader, std::uint32_t indexPlusOne) {
    KvFileStructureContext* context = reader.GetContext();
    if (indexPlusOne == 0 || !context)
        return nullptr;
    const std::vector<std::uint32_t>& table = context->GetCoordinateSystemTable();
    const std::uint32_t index = indexPlusOne - 1;
    if (index >= table.size())
        return nullptr;
    const std::int32_t sessionIndex = static_cast<std::int32_t>(table[index]);
    KvgArrayOfHandle& systems = GetStepSession().GetCoordinateSystems();
    if (sessionIndex < 0 || static_cast<std::uint32_t>(sessionIndex) >= systems.GetCount())
        return nullptr;
    // The table holds coordinate systems only; anything else is taken as no entry.
    return dynamic_cast<KvCoordinateSystem*>(systems[sessionIndex].Get());
}

bool KvRepresentationItem::Read(KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    if (!context)
        return KV_READ_FAIL(reader);
    if (!KvStep::Read(reader))
        return false;
    context->RegisterEntity(this);
    std::uint32_t systemIndex = 0;
    std::uint32_t tessellationIndex = 0;
    if (!reader.ReadUnsignedInteger(systemIndex) || !reader.ReadUnsignedInteger(tessellationIndex))
        return false;
    SetLocalCoordinateSystem(ResolveLocalCoordinateSystem(reader, systemIndex));
    if (tessellationIndex != 0)
        context->AddPendingTessellation(tessellationIndex, this);
    return reader.ReadSchemaExtension(231);
}

bool KvBrepModel::Read(KvDeserialization& reader) {
    if (!KvRepresentationItem::Read(reader) || !ReadPendingBody(reader))
        return false;
    std::uint8_t closed = 0;
    if (!reader.ReadBoolean(closed))
        return false;
    m_closureKind = closed ? kClosed : kOpen;
    return EndIgnoringUserData(reader, kPRCType);
}

bool KvBrepModel::ReadPendingBody(KvDeserialization& reader) {
    return ReadPendingBodyOf(reader, this);
}

bool KvPlane::Read(KvDeserialization& reader) {
    if (!KvRepresentationItem::Read(reader) || !ReadPendingBody(reader))
        return false;
    return EndIgnoringUserData(reader, kPRCType);
}

bool KvCurve::Read(KvDeserialization& reader) {
    if (!KvRepresentationItem::Read(reader) || !ReadPendingBodyOf(reader, this))
        return false;
    return EndIgnoringUserData(reader, KvCurve::kPRCType);
}

bool KvDirection::Read(KvDeserialization& reader) {
    if (!KvCurve::Read(reader))
        return false;
    std::uint8_t hasOrigin = 0;
    if (!reader.ReadBoolean(hasOrigin))
        return false;
    if (hasOrigin) {
        // The origin record exists before its values are read; a failure leaves it in the item.
        m_origin = std::make_unique<KvgVector3d>();
        if (!ReadVector(reader, *m_origin))
            return false;
    }
    if (!ReadVector(reader, m_direction))
        return false;
    return EndWithUserData(reader, kPRCType);
}

bool KvPoint::Read(KvDeserialization& reader) {
    return reader.GetVersion() < kVersionTypeCodes;
}

bool KvPointSet::Read(KvDeserialization& reader) {
    if (!KvRepresentationItem::Read(reader))
        return false;
    std::uint32_t count = 0;
    // A Double takes at least 2 bits, a point three of them.
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 6))
        return KV_READ_FAIL(reader);
    m_points.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvgVector3d point;
        if (!ReadVector(reader, point))
            return false;
        m_points.Append(point);
    }
    return EndWithUserData(reader, kPRCType);
}

bool KvPolyBrepModel::Read(KvDeserialization& reader) {
    if (!KvRepresentationItem::Read(reader))
        return false;
    std::uint8_t closed = 0;
    if (!reader.ReadBoolean(closed))
        return false;
    m_closureKind = closed ? kClosed : kOpen;
    return EndIgnoringUserData(reader, kPRCType);
}

bool KvPolyWire::Read(KvDeserialization& reader) {
    if (!KvRepresentationItem::Read(reader))
        return false;
    return EndWithUserData(reader, kPRCType);
}

bool KvSet::Read(KvDeserialization& reader) {
    if (!KvRepresentationItem::Read(reader))
        return false;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_elements.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandle element;
        if (!ReadRepresentationItem(reader, element))
            return false;
        if (element)
            m_elements.Append(element);
    }
    return EndIgnoringUserData(reader, kPRCType);
}

bool KvCoordinateSystem::Read(KvDeserialization& reader) {
    if (!KvRepresentationItem::Read(reader))
        return false;
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return false;
    KvHandleT<KvTransformation3d> transformation;
    if (type == KvCartesianTransformation3d::kPRCType)
        transformation = new KvCartesianTransformation3d;
    else if (type == KvGeneralTransformation3d::kPRCType)
        transformation = new KvGeneralTransformation3d;
    if (transformation) {
        if (!transformation->Read(reader))
            return false;
    } else if (!reader.ReadUnknownBySchema(type)) {
        return false;
    }
    m_transformation = transformation;
    return EndWithUserData(reader, kPRCType);
}

[[nodiscard]] bool ReadRepresentationItem(KvDeserialization& reader, KvHandle& out) {
    out.Release();
    NestingGuard nesting;
    if (nesting.IsTooDeep())
        return KV_READ_FAIL(reader);
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return false;
    if (type == 0)
        return true;
    KvHandleT<KvRepresentationItem> item(MakeItem(type));
    if (!item)
        return reader.ReadUnknownBySchema(type);
    if (!item->Read(reader)) {
        // The item goes: nothing may wait to give it a body.
        if (KvFileStructureContext* context = reader.GetContext())
            context->GetContextHelper().RemovePendingBodies(item.Get());
        return false;
    }
    out = item;
    return true;
}

bool KvDeserialization::ReadEntityOfFamily(std::uint32_t family, KvgCountedObject*& out) {
    out = nullptr;
    KvHandle entity;
    switch (family) {
    case 230:
        if (!ReadRepresentationItem(*this, entity))
            return false;
        break;
    case 502:
        if (!ReadMarkup(*this, entity))
            return false;
        break;
    case 140:
        // Topology items have no family reader.
        return KV_READ_FAIL(*this);
    default:
        return ReadGeometryEntity(*this, family, out) || KV_READ_FAIL(*this, kKvReadStatusKept);
    }
    out = DetachForCaller(entity);
    return true;
}

namespace {

// The has-target flag and the target reference; a target that is not a KvStep fails with status 1, a target not
// known yet stays null. true or false.
[[nodiscard]] bool ReadEntityReferenceTarget(KvDeserialization& reader, KvStepEntityReference* owner,
                                             KvHandleT<KvStep>& slot) {
    std::uint8_t hasTarget = 0;
    if (!reader.ReadBoolean(hasTarget))
        return KV_READ_FAIL(reader);
    if (!hasTarget)
        return true;
    KvPRCAllBase* target = nullptr;
    if (!ReadReference(reader, owner, target))
        return KV_READ_FAIL(reader);
    // Held while it is checked: a reference on a topology item arrives with count 0.
    KvHandle held(target);
    if (target && !target->IsKindOf(KvStep::kClassId))
        return KV_READ_FAIL(reader);
    // The reference is registered before its target is read, so it can name itself: a reference that designates
    // itself is corrupt, and holding itself it would never be freed.
    if (target == owner)
        return KV_READ_FAIL(reader);
    slot.Assign(static_cast<KvStep*>(target));
    return true;
}

} // namespace

bool KvStepEntityReference::ReadContent(KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    if (!context)
        return KV_READ_FAIL(reader);
    if (!KvStep::Read(reader))
        return false;
    context->RegisterEntity(this);
    std::uint32_t systemIndex = 0;
    if (!reader.ReadUnsignedInteger(systemIndex))
        return KV_READ_FAIL(reader);
    m_localCoordinateSystem = ResolveLocalCoordinateSystem(reader, systemIndex);
    if (!ReadEntityReferenceTarget(reader, this, m_target))
        return false;
    return reader.ReadSchemaExtension(kPRCType) ? true : KV_READ_FAIL(reader);
}

bool KvStepEntityReference::Read(KvDeserialization& reader) {
    if (!ReadContent(reader))
        return false;
    return reader.SkipUserData() ? true : KV_READ_FAIL(reader);
}

bool KvStepExtendedEntityReference::Read(KvDeserialization& reader) {
    if (!ReadContent(reader))
        return false;
    KvHandleT<KvStep> extra;
    if (!ReadEntityReferenceTarget(reader, this, extra))
        return false;
    if (extra && !extra->IsKindOf(KvProductOccurence::kClassId))
        extra.Release();
    m_extraTarget = extra;
    return true;
}
