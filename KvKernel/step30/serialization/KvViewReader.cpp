// The view record (501).
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/step30/KvFilter.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvView.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"
#include "KvKernel/step30/serialization/KvTypedEntryReader.h"

namespace {

// Every entry of the view's lists starts with an UnsignedInteger: at least one bit.
constexpr std::uint32_t kMinEntryBits = 1;

[[nodiscard]] bool ReadCount(KvDeserialization& reader, std::uint32_t& count) {
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, kMinEntryBits))
        return KV_READ_FAIL(reader);
    return true;
}

// One reference of a view list, held by target; a null target fails. true or false.
[[nodiscard]] bool ReadViewReference(KvDeserialization& reader, KvHandleT<KvStep>& target) {
    KvPRCAllBase* read = nullptr;
    if (!ReadReference(reader, nullptr, read) || !read)
        return KV_READ_FAIL(reader);
    // A reference on a topology item comes with nobody holding it: the handle takes it (and drops it later).
    target.Assign(static_cast<KvStep*>(read));
    return true;
}

} // namespace

bool KvView::Read(KvDeserialization& reader) {
    const bool read = ReadContent(reader);
    if (!read)
        for (KvHandle& item : m_linkedItems)
            if (item)
                static_cast<KvMarkupLinkedItem*>(item.Get())->RemoveFatherFromTargets(this, true);
    return read;
}

bool KvView::ReadContent(KvDeserialization& reader) {
    if (!ReadAndRegister(reader))
        return false;

    std::uint32_t count = 0;
    if (!ReadCount(reader, count))
        return false;
    m_annotations.Reserve(count);
    m_linkedItems.Reserve(count);
    KvgArrayOfHandle markups;
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvStep> target;
        if (!ReadViewReference(reader, target))
            return false;
        AddReadReference(target.Get(), markups);
    }
    m_annotations.SetCapacity(m_annotations.GetCount());
    m_linkedItems.SetCapacity(m_linkedItems.GetCount());
    for (KvHandle& markup : markups)
        static_cast<KvMarkup*>(markup.Get())->SetView(this);

    // Any surface class reads; only a plane gives the view its plane, the others are dropped.
    KvHandleT<KvgPlane> surface;
    if (!ReadPlaneSurface(reader, surface))
        return false;
    if (surface)
        (void)SetPlaneFromSurface(*surface); // a plane without a placement gives none
    else
        (void)SetPlaneFromPlacement(KvgAxis2Placement()); // the default placement makes a plane

    const std::uint32_t version = reader.GetVersion();
    if (version >= kVersionKindAndSceneDisplay) {
        // A failed scene record fails the view here; a failed read past another type stands as it is.
        KvHandleT<KvSceneDisplayParameters> parameters;
        if (!ReadTypedEntry(reader,
                            KvTypedEntryForm{/*presentBit=*/true, /*reportReadPast=*/false, /*failKnownRecord=*/true},
                            parameters))
            return false;
        if (parameters)
            SetSceneDisplayParameters(DetachForCaller(parameters));
    }

    m_isAnnotationView = 1;
    if (version >= kVersionAnnotationViewFlag && !reader.ReadBoolean(m_isAnnotationView))
        return KV_READ_FAIL(reader);

    if (version >= kVersionDefaultViewFlag) {
        std::uint8_t deletePlane = 0;
        if (!reader.ReadBoolean(m_isDefaultView) || !reader.ReadBoolean(deletePlane))
            return KV_READ_FAIL(reader);
        if (deletePlane)
            DeletePlane();
        if (!ReadCount(reader, count))
            return false;
        m_linkedItems.Reserve(m_linkedItems.GetCount() + count);
        for (std::uint32_t i = 0; i < count; ++i) {
            KvHandleT<KvStep> target;
            if (!ReadViewReference(reader, target))
                return false;
            AddLinkedItem(target.Get());
        }
        m_linkedItems.SetCapacity(m_linkedItems.GetCount());
        if (!ReadCount(reader, count))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            KvHandleT<KvFilter> filter;
            if (!ReadFilterRecord(reader, filter))
                return KV_READ_FAIL(reader);
            if (filter)
                m_filters.Append(KvHandle(filter.Get()));
        }
    }

    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader);
    // The record is read; a failure in its user data has set the status, and the next read fails there.
    (void)reader.SkipUserData();
    return true;
}
