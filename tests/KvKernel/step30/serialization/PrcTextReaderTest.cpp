/*
 * Checks how the text reader turns PRC bits into strings, C strings and names. Each test writes
 * the bits by hand, reads them back in the same order and compares both the value and the reader's
 * status. Null and empty texts are told apart throughout, and allocation limits show that a false
 * length is refused before memory is reserved for it. Name reading carries state between calls, so
 * there the order of the writes is part of what is tested.
 */
#include "tests/support/FaultInjectingStream.h"
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationCallback.h"
#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/base/KvOwnedWideString.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/serialization/KvPrcTextReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Null becomes a visible marker, so a comparison fails if a null string arrives as an empty one or
// the reverse.
std::u16string Text(const KvString& s) {
    return s.IsNull() ? u"<null>" : std::u16string(s.GetText());
}
std::u16string Text(const KvOwnedWideString& s) {
    return s.Get() ? std::u16string(s.Get()) : u"<null>";
}

TEST(PrcTextReader, StringsNullEmptyAndUtf8) {
    PrcTestWriter writer;
    writer.WriteNullString();
    writer.WriteString("");
    writer.WriteString("abc");
    writer.WriteString("\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"); // e-acute, euro sign, G clef (a surrogate pair)
    writer.WriteString(std::string(200000, 'x'));               // longer than the first scratch step
    writer.WriteString("z");                                    // the scratch buffer is reused
    PrcBufferReader in(writer.Finish());
    KvPrcTextReader texts;
    const std::u16string expected[] = {u"<null>", u"", u"abc", u"\u00E9\u20AC\U0001D11E", std::u16string(200000, u'x'),
                                       u"z"};
    for (const std::u16string& e : expected) {
        // Starting from a stale value proves that the read replaces it, also when the text is null
        // or empty.
        KvString s(u"stale");
        ASSERT_TRUE(texts.ReadString(in.reader, s));
        EXPECT_EQ(Text(s), e);
    }
    EXPECT_EQ(in.reader.GetStatus(), 0u);
}

// All three lengths make the read fail, but the reserved one leaves the status at 0, while the two
// that exceed the data set it to 1.
TEST(PrcTextReader, RejectedAndImpossibleLengths) {
    struct Case {
        const char* name;
        std::uint32_t length;
        std::uint32_t status;
    };
    for (const Case& c : {Case{"the reserved length 0xFFFFFFFF", 0xFFFFFFFFu, 0}, Case{"a length past the data", 40, 1},
                          Case{"a length of 0xFFFFFFFE", 0xFFFFFFFEu, 1}}) {
        PrcTestWriter writer;
        // The flag marks the string as present, and the length follows. One character is written
        // after it, so a length of 40 asks for far more than there is.
        writer.WriteBoolean(true);
        writer.WriteUnsignedInteger(c.length);
        writer.WriteCharacter('a');
        PrcBufferReader in(writer.Finish());
        KvgScopedAllocationLimit limit(1 << 20);
        KvPrcTextReader texts;
        KvString s;
        EXPECT_FALSE(texts.ReadString(in.reader, s)) << c.name;
        EXPECT_EQ(in.reader.GetStatus(), c.status) << c.name;
    }
}

TEST(PrcTextReader, AHugeLengthInATwentyByteSectionReservesNothing) {
    PrcTestWriter writer;
    writer.WriteBoolean(true);
    writer.WriteUnsignedInteger(0xFFFFFFFEu);
    for (int i = 0; i < 8; ++i)
        writer.WriteCharacter(static_cast<std::uint8_t>('a' + i));
    // Here the bits arrive through a compressed block, so the length has to be checked against
    // data that is still to be inflated.
    const PrcTestBlocks blocks = BuildCompressedBlocks({writer.Finish()});
    // Keeps the fixture honest: the stored block must stay tiny next to the length it claims.
    ASSERT_LE(blocks.sizes[0], 24u);
    KvMemoryStreamAdapter memory(blocks.bytes);
    PrcTestReader reader(memory.GetCallbacks(), 0);
    reader.GetStream()->SetBlocks(0, blocks.sizes.data(), 1);
    KvgScopedAllocationLimit limit(1 << 20); // a 4 GB reservation would throw
    KvPrcTextReader texts;
    KvString s;
    EXPECT_FALSE(texts.ReadString(reader, s));
    EXPECT_EQ(reader.GetStatus(), 1u);
    EXPECT_TRUE(s.IsNull());
}

TEST(PrcTextReader, CStringsAreTheCallersBuffers) {
    PrcTestWriter writer;
    writer.WriteBits(0, 1); // null
    writer.WriteString("file.png");
    writer.WriteBits(1, 1); // a text cut by the end of data
    writer.WriteUnsignedInteger(5);
    writer.WriteCharacter('a');
    writer.WriteCharacter('b');
    PrcBufferReader in(writer.Finish());
    KvPrcTextReader texts;
    // A non-null marker that is never dereferenced; the null expected below can then only come
    // from the call.
    char* out = reinterpret_cast<char*>(1);
    ASSERT_TRUE(texts.ReadCString(in.reader, out));
    EXPECT_EQ(out, nullptr);
    ASSERT_TRUE(texts.ReadCString(in.reader, out));
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "file.png");
    // The caller owns the returned buffer. The pointer is left dangling on purpose of the next
    // check, where the failed read has to set it to null.
    FreeMemory(out);
    EXPECT_FALSE(texts.ReadCString(in.reader, out));
    EXPECT_EQ(out, nullptr) << "the length is found too long before anything is reserved";
    EXPECT_EQ(in.reader.GetStatus(), 1u);
}

TEST(PrcTextReader, NamesAndTheCurrentName) {
    PrcTestWriter writer;
    writer.WriteSameName(); // before any name
    writer.WriteName("wheel");
    writer.WriteSameName();
    // An empty name reads as null and also replaces the current name, so the same-name entry after
    // it gives null and not "wheel".
    writer.WriteName("");
    writer.WriteSameName();
    writer.WriteName("axle");
    writer.WriteSameName(); // after the current name was forgotten
    PrcBufferReader in(writer.Finish());
    KvPrcTextReader texts;
    const std::u16string expected[] = {u"<null>", u"wheel", u"wheel", u"<null>", u"<null>", u"axle"};
    for (const std::u16string& e : expected) {
        KvOwnedWideString name(u"stale");
        ASSERT_TRUE(texts.ReadName(in.reader, name));
        EXPECT_EQ(Text(name), e);
    }
    EXPECT_EQ(Text(texts.GetCurrentName()), u"axle");
    // Without this the last same-name entry would give "axle"; with it the entry reads
    // successfully as null.
    texts.ClearCurrentName();
    KvOwnedWideString name;
    ASSERT_TRUE(texts.ReadName(in.reader, name));
    EXPECT_EQ(name.Get(), nullptr);
    // Seven names were written, six read in the loop and one after the clear, so the eighth read
    // finds no data.
    ASSERT_FALSE(texts.ReadName(in.reader, name)) << "the data has ended";
    EXPECT_EQ(in.reader.GetStatus(), 1u);
}

} // namespace
