/*
 * Builds message files in memory from a UTF-8 header line, padded to a block, and a text of 16-bit
 * units, then scrambles the two together. The scrambling is a chained byte substitution that uses
 * the kernel's own key table and seed. WriteBytesToFile is the one step that touches the disk.
 */
#include "tests/support/MessageFileScrambler.h"

#include "KvKernel/base/KvMessageScramble.h"

#include <fstream>
#include <stdexcept>

namespace {

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate is joined with the unit after it, which the increment consumes: D83D
        // DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600 and takes four bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

std::string MakeMessageHeaderBlock(const std::string& headerText) {
    std::string block = headerText;
    if (block.size() < 256)
        block.resize(256, '\0');
    return block;
}

std::string MakeMessageHeaderText(const std::u16string& section, const std::u16string& extension) {
    return "FICHIER de MESSAGES:" + Utf8(section) + ":" + Utf8(extension) + "\n";
}

std::string MessageTextBytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        // The low byte goes first whatever the host's order, so the letter A is stored as 41 00.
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
        // Starting again from the seed makes each block independent of the one before it.
        if (i % 256 == 0)
            previous = kMessageBlockSeed;
        unsigned c = static_cast<unsigned char>(plain[i]);
        // The sum wraps at 256 to stay inside the table. The chain continues with the stored byte,
        // not the plain one, because that is what a decoder has at hand.
        unsigned char s = key[(c + key[previous] + previous) % 256];
        stored[i] = static_cast<char>(s);
        previous = s;
    }
    return stored;
}

std::string MakeMessageFile(const std::u16string& section, const std::u16string& extension,
                            const std::u16string& text) {
    // A header of up to 256 bytes fills exactly the first block, so the text begins at a block
    // boundary with a fresh seed.
    return ScrambleMessageBytes(MakeMessageHeaderBlock(MakeMessageHeaderText(section, extension)) +
                                MessageTextBytes(text));
}

void WriteBytesToFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also shows here, since writing to a failed stream leaves its error state set.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
