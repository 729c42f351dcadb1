#include "support/PrcHeaderImage.h"

#include <stdexcept>

void PrcByteImage::U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PrcByteImage::Uuid(const PrcTestUuid& uuid) {
    for (std::uint32_t word : uuid.words)
        U32(word);
}

void PrcByteImage::Bytes(const std::vector<std::uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void PrcByteImage::PadTo(std::uint32_t offset) {
    if (m_bytes.size() > offset)
        throw std::logic_error("image already past the offset");
    m_bytes.resize(offset, 0);
}

namespace {

void WritePrefix(PrcByteImage& image, const PrcTestHeader& header, const PrcTestUuid& uuid) {
    image.Bytes({header.signature[0], header.signature[1], header.signature[2]});
    image.U32(header.minimalVersion);
    image.U32(header.authoringVersion);
    image.Uuid(uuid);
    image.Uuid(header.applicationUuid);
}

void WriteFiles(PrcByteImage& image, const std::vector<std::vector<std::uint8_t>>& files) {
    image.U32(static_cast<std::uint32_t>(files.size()));
    for (const std::vector<std::uint8_t>& file : files) {
        image.U32(static_cast<std::uint32_t>(file.size()));
        image.Bytes(file);
    }
}

} // namespace

void WriteHeader(PrcByteImage& image, const PrcTestHeader& header) {
    WritePrefix(image, header, header.fileUuid);
    image.U32(header.countOverride >= 0 ? static_cast<std::uint32_t>(header.countOverride)
                                        : static_cast<std::uint32_t>(header.descriptions.size()));
    for (const PrcTestDescription& description : header.descriptions) {
        image.Uuid(description.uuid);
        image.U32(description.reserved);
        image.U32(static_cast<std::uint32_t>(description.offsets.size()));
        for (std::uint32_t offset : description.offsets)
            image.U32(offset);
    }
    image.U32(header.modelFileStart);
    image.U32(header.endOfFile);
    WriteFiles(image, header.uncompressedFiles);
}

void WriteHeaderSection(PrcByteImage& image, const PrcTestHeader& versions, const PrcTestUuid& uuid,
                        const std::vector<std::vector<std::uint8_t>>& uncompressedFiles) {
    WritePrefix(image, versions, uuid);
    WriteFiles(image, uncompressedFiles);
}

std::uint32_t HeaderSize(const PrcTestHeader& header) {
    PrcByteImage image;
    WriteHeader(image, header);
    return image.Size();
}
