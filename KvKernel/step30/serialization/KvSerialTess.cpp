/*
 * Reads a type code from the stream, creates the matching entity, lets it read its own fields and
 * hands it out through a base-class handle. The entity stays in a local handle until its read
 * succeeds, and the caller's handle is released before anything is read, so a failure leaves that
 * handle empty.
 */
#include "KvKernel/step30/serialization/KvSerialTess.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

namespace {

// A new entity; a failed allocation is status 2 unless a status is set, and gives null.
template <class T> T* MakeEntity(KvDeserialization& context) {
    // Only the allocation exception becomes a read status; another exception from the constructor
    // passes on to the caller.
    try {
        return new T();
    } catch (const KvgMallocException&) {
        KV_READ_FAIL(context, kKvReadNoMemory);
        return nullptr;
    }
}

} // namespace

[[nodiscard]] bool ReadTessellation(KvDeserialization& context, KvHandleT<KvBaseTessData>& out) {
    out.Release();
    std::uint32_t type = 0;
    if (!context.ReadUnsignedInteger(type))
        return KV_READ_FAIL(context);

    switch (type) {
    case Kv3DTessData::kPRCType: {
        KvHandleT<Kv3DTessData> tess(MakeEntity<Kv3DTessData>(context));
        // MakeEntity has already reported the failed allocation, so no further status is given
        // here.
        if (!tess)
            return false;
        if (!tess->Read(context))
            return KV_READ_FAIL(context);
        out = tess;
        return true;
    }
    case 173: {
        KvHandleT<Kv3DTessData> tess(MakeEntity<Kv3DTessData>(context));
        if (!tess)
            return false;
        // A compressed tessellation that its decoder refuses fails the entity; the decoder set any status.
        if (tess->ReadCompressed(context) != 0)
            return false;
        // Codes 172 and 173 give the same class, so this flag records that the entity came from
        // the compressed form.
        tess->SetFlag(KvBaseTessData::kStoredCompressed, true);
        out = tess;
        return true;
    }
    case Kv3DWireTessData::kPRCType: {
        KvHandleT<Kv3DWireTessData> wire(MakeEntity<Kv3DWireTessData>(context));
        if (!wire)
            return false;
        if (!wire->Read(context))
            return KV_READ_FAIL(context);
        out = wire;
        return true;
    }
    case KvMarkupTessData::kPRCType: {
        KvHandleT<KvMarkupTessData> markup(MakeEntity<KvMarkupTessData>(context));
        if (!markup)
            return false;
        if (!markup->Read(context))
            return KV_READ_FAIL(context);
        out = markup;
        return true;
    }
    default:
        if (!context.ReadUnknownBySchema(type))
            return KV_READ_FAIL(context);
        // Success here comes with an empty handle, so a true result alone does not promise an
        // entity.
        return true;
    }
}
