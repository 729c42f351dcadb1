#include "tests/support/MessageFileScrambler.h"

#include "KvKernel/base/KvMessageScramble.h"
#include "platform/win/CodePage.h"

#include <fstream>
#include <stdexcept>

std::string MakeMessageHeaderBlock(const std::string& headerText) {
    std::string block = headerText;
    if (block.size() < 256)
        block.resize(256, '\0');
    return block;
}

std::string MakeMessageHeaderText(const std::u16string& section, const std::u16string& extension) {
    return "FICHIER de MESSAGES:" + Utf16ToUtf8String(section.c_str()) + ":" + Utf16ToUtf8String(extension.c_str()) +
           "\n";
}

std::string MessageTextBytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string ScrambleMessageBytes(const std::string& plain) {
    const unsigned char* key = GetMessageScrambleKey();
    std::string stored = plain;
    unsigned previous = kMessageBlockSeed;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (i % 256 == 0)
            previous = kMessageBlockSeed;
        unsigned c = static_cast<unsigned char>(plain[i]);
        unsigned char s = key[(c + key[previous] + previous) % 256];
        stored[i] = static_cast<char>(s);
        previous = s;
    }
    return stored;
}

std::string MakeMessageFile(const std::u16string& section, const std::u16string& extension,
                            const std::u16string& text) {
    return ScrambleMessageBytes(MakeMessageHeaderBlock(MakeMessageHeaderText(section, extension)) +
                                MessageTextBytes(text));
}

void WriteBytesToFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
