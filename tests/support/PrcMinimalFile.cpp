#include "tests/support/PrcMinimalFile.h"

#include "tests/support/PrcTestWriter.h"

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

void PutUuid(std::vector<std::uint8_t>& out, std::uint32_t seed) {
    for (std::uint32_t k = 0; k < 4; ++k)
        PutU32(out, seed + k);
}

} // namespace

std::vector<std::uint8_t> BuildMinimalPrcFile(const PrcMinimalFileOptions& options) {
    // The model-file section: schema map (from 7094 on), type 301, the model file's PRC base (no attributes, a
    // name), the unit, no root reference, no file structure to order, no user data.
    PrcTestWriter w;
    if (options.authoringVersion >= 7094)
        w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(301);
    w.WriteUnsignedInteger(0);
    w.WriteName("PRC file");
    w.WriteBoolean(options.unitFromCad);
    w.WriteDouble(options.unit);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    std::vector<std::uint8_t> section = PrcTestWriter::Deflate(w.Finish());

    std::vector<std::uint8_t> file = {'P', 'R', 'C'};
    PutU32(file, options.minimalVersion);
    PutU32(file, options.authoringVersion);
    PutUuid(file, 0x10);
    PutUuid(file, 0x20);
    PutU32(file, 0); // file structures
    const std::uint32_t start = static_cast<std::uint32_t>(file.size()) + 12;
    PutU32(file, start);                                              // model-file start
    PutU32(file, start + static_cast<std::uint32_t>(section.size())); // end of file
    PutU32(file, 0);                                                  // uncompressed files
    file.insert(file.end(), section.begin(), section.end());
    return file;
}
