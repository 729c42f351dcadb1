// The reader of pictures: the image bytes come from the file's table of uncompressed files.
#include "KvKernel/KvKGeom/serialization/KvDeserializationGzip.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvPicture.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

#include <memory>

namespace {

// Copies the entry's bytes; the entry is left for other pictures naming it.
void CopyBytes(const std::vector<std::uint8_t>& entry, KvgArrayOfByte& out) {
    out.Reset();
    if (entry.empty())
        return;
    out.SetCapacity(static_cast<std::uint32_t>(entry.size()));
    out.Resize(static_cast<std::uint32_t>(entry.size()));
    std::copy(entry.begin(), entry.end(), out.begin());
}

// A raw bitmap is one zlib stream; when it does not inflate to something, its bytes are taken as they are.
void InflateOrCopy(const std::vector<std::uint8_t>& entry, KvgArrayOfByte& out) {
    if (!entry.empty()) {
        KvDeserializationGzip gzip;
        std::uint8_t* inflated = nullptr;
        std::uint32_t size = 0;
        const std::uint32_t result =
            gzip.InflateBuffer(entry.data(), static_cast<std::uint32_t>(entry.size()), inflated, size);
        std::unique_ptr<std::uint8_t[]> owned(inflated);
        if (result == 0 && size > 0) {
            out.Reset();
            out.SetCapacity(size);
            out.Resize(size);
            std::copy(owned.get(), owned.get() + size, out.begin());
            return;
        }
    }
    CopyBytes(entry, out);
}

} // namespace

bool KvPicture::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    std::int32_t prcFormat = 0;
    std::uint32_t fileIndex = 0;
    if (!reader.ReadInteger(prcFormat) || !reader.ReadUnsignedInteger(fileIndex) ||
        !reader.ReadUnsignedInteger(width) || !reader.ReadUnsignedInteger(height))
        return KV_READ_FAIL(reader);
    PictureFormatFromPRC(prcFormat, format);
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The size a raw bitmap needs, each product checked for 32-bit overflow before any byte is inflated.
    const std::uint32_t bytesPerPixel = GetBytesPerPixel(format);
    std::uint64_t needed = 0;
    if (bytesPerPixel) {
        needed = std::uint64_t(width) * height;
        if (needed > 0xFFFFFFFFu || needed * bytesPerPixel > 0xFFFFFFFFu)
            return KV_READ_FAIL(reader);
        needed *= bytesPerPixel;
    }
    data.Reset();
    KvFileStructureContext* context = reader.GetContext();
    if (context && fileIndex != 0 && fileIndex <= context->GetUncompressedFiles().size()) {
        const std::vector<std::uint8_t>& entry = context->GetUncompressedFiles()[fileIndex - 1];
        if (bytesPerPixel)
            InflateOrCopy(entry, data);
        else
            CopyBytes(entry, data);
    }
    if (bytesPerPixel && needed > data.GetCount())
        return KV_READ_FAIL(reader);
    return true;
}
