/*
 * Checks that a reader of version 8137 gets past data which only the schema of a newer file
 * describes, and stops at exactly the right bit. Each row pairs the tokens of a schema entry with
 * a function that writes the data those tokens should consume. The same model-file data is then
 * read twice: alone, where the end of the stream can be checked, and inside a whole file image.
 * The schema always precedes the section, since the reader needs it to know what to pass over.
 * Further tests cover malformed entries, an unknown section code and the operators' arithmetic.
 */
#include "KvKernel/step30/serialization/KvSchemaInterpreter.h"
#include "HeadReader.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/serialization/KvEntityFactories.h"
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"
#include "KvKernel/step30/serialization/KvModelFileReader.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"
#include "ModelFileRead.h"
#include "support/PrcFileImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::uint32_t>;
using Data = std::function<void(PrcTestWriter&)>;

using SchemaEntry = PrcTestSchemaEntry;

void WriteSchema(PrcTestWriter& w, const std::vector<SchemaEntry>& entries) {
    WritePrcSchema(w, entries);
}

// The tokens in a block for data of a version.
Tokens Versioned(std::uint32_t version, const Tokens& tokens) {
    // Versioned(9000, {3}) gives {20, 9000, 3, 21}. The closing 21 belongs to the 20 added here,
    // so tokens that open blocks of their own must bring their own 21.
    Tokens all = {20, version};
    all.insert(all.end(), tokens.begin(), tokens.end());
    all.push_back(21);
    return all;
}

// The model-file data of a file of version 9000: the schema, then the section with the data of type 1 right after
// the model file's PRC base and that of type 301 before its user data.
void WriteModelFile(PrcTestWriter& w, const std::vector<SchemaEntry>& schema, const Data& afterBase,
                    const Data& beforeUserData, std::uint32_t structures) {
    // The order of the writes below is the order of the reads; moving one shifts every field after
    // it.
    WriteSchema(w, schema);
    w.WriteUnsignedInteger(301);
    WritePlainBase(w, "PRC file");
    // An empty function means that no described data stands here, and calling it would throw.
    if (afterBase)
        afterBase(w);
    w.WriteBoolean(false);
    // This value follows the data of type 1, so reading back 0.125 shows that exactly that data
    // was passed over.
    w.WriteDouble(0.125);
    w.WriteUnsignedInteger(0);
    // One number per file structure; none when the section is read without a file around it.
    for (std::uint32_t i = 0; i < structures; ++i)
        w.WriteUnsignedInteger(i);
    if (beforeUserData)
        beforeUserData(w);
    // The count stands right after the data of type 301. If the reader stops a few bits off there,
    // it takes a wrong count and does not finish at the end of the stream.
    w.WriteUnsignedInteger(35); // 35 bits of user data
    w.WriteBits(0xFFFFFFFFu, 32);
    w.WriteBits(0x5, 3);
}

PrcTestFile FileOfVersion9000(const std::vector<SchemaEntry>& schema, const Data& afterBase,
                              const Data& beforeUserData) {
    PrcTestFile file;
    // The file is written as version 9000 but names 8137 as its minimal version, so the older
    // reader accepts it and has to rely on the schema for the rest.
    file.minimalVersion = 8137;
    file.authoringVersion = 9000;
    PrcTestStructure structure;
    structure.uuid.words[0] = 3;
    structure.sections = MakeSections(9000);
    file.structures.push_back(structure);
    PrcTestWriter w;
    // The 1 must match the single structure added above.
    WriteModelFile(w, schema, afterBase, beforeUserData, 1);
    file.modelFile = w.Finish();
    return file;
}

// Reads the model-file data on its own (no file structure) and tells whether it was read to its end.
struct SectionRead {
    int result = 0;
    std::uint32_t status = 0;
    // The strictest of these checks: data read too short or too far shows here even when result
    // and status look good.
    bool atEnd = false;
    double unit = 0;
};
// Copies out what the tests need, because the reader and the model end with this function.
SectionRead ReadSectionAlone(const std::vector<SchemaEntry>& schema, const Data& afterBase,
                             const Data& beforeUserData) {
    PrcTestWriter w;
    WriteModelFile(w, schema, afterBase, beforeUserData, 0);
    HeadReader in(w, 9000);
    KvModelFile model;
    SectionRead read;
    // The schema has to be in the map before the section is read. If it cannot be read, the
    // section is not tried and the result is 0.
    read.result = ReadSchemaMap(in.context.GetSchemaMap(), in.reader) && ReadModelFileSection(in.reader, &model);
    read.status = in.reader.GetStatus();
    read.atEnd = in.reader.GetStream()->IsAtEnd();
    read.unit = model.GetUnit();
    return read;
}

// Doubles(w, 3) writes 0.5, 1.5 and 2.5. The reader passes over the values, so only their number
// matters.
void Doubles(PrcTestWriter& w, int n) {
    for (int i = 0; i < n; ++i)
        w.WriteDouble(0.5 + i);
}

// Tokens and data are matched by hand: a change to one needs the same change to the other, or the
// reader ends at the wrong bit.
struct Row {
    const char* name;
    std::vector<SchemaEntry> extra; // further entries of the schema
    Tokens tokens;                  // the entry of the type, inside a block of version 9000
    Data data;                      // what the entry reads
    // An entity head reads the schema of type 1 again: such a row stands only under type 301.
    bool only301 = false;
};

std::vector<Row> Rows() {
    return {
        {"19 16 1 21 reads n and n Doubles",
         {},
         {19, 16, 1, 21},
         [](PrcTestWriter& w) {
             // Token 16 takes its count from the data, here 3, and repeats the token after it;
             // token 15, used further down, takes its count from an expression in the entry.
             w.WriteUnsignedInteger(3);
             Doubles(w, 3);
         }},
        {"the condition on a variable, then-part",
         {},
         {19, 24, 0, 3, 17, 25, 0, 8, 18, 4, 21},
         [](PrcTestWriter& w) {
             // 24 0 3 reads an UnsignedInteger into variable 0, and 17 25 0 tests it. 5 is not
             // zero, so token 8 reads its three Doubles and the part after 18 is passed over.
             w.WriteUnsignedInteger(5);
             Doubles(w, 3);
         }},
        {"the condition on a variable, else-part",
         {},
         {19, 24, 0, 3, 17, 25, 0, 8, 18, 4, 21},
         [](PrcTestWriter& w) {
             // With 0 in the variable the three Doubles are passed over, and token 4 after the 18
             // reads the Integer.
             w.WriteUnsignedInteger(0);
             w.WriteInteger(-9);
         }},
        {"a repeat of count 0 moves past its body",
         {},
         {19, 16, 19, 1, 3, 21, 2, 21},
         [](PrcTestWriter& w) {
             // The body is a whole block, 19 1 3 21. Moving on by one token instead of to its 21
             // would read a Double or an UnsignedInteger where the Character stands.
             w.WriteUnsignedInteger(0);
             w.WriteCharacter(7);
         }},
        // Three passes, the pass counter (0, 1, 2) as the inner count: three UnsignedIntegers.
        {"token 27 counts the passes",
         {},
         {19, 15, 26, 3, 15, 27, 3, 21},
         [](PrcTestWriter& w) {
             for (int i = 0; i < 3; ++i)
                 w.WriteUnsignedInteger(100 + i);
         }},
        // In nested repeats 27 is the inner counter: per outer pass an UnsignedInteger (inner 0) and a Double (1).
        {"token 27 in nested repeats",
         {},
         {19, 15, 26, 2, 15, 26, 2, 17, 37, 27, 26, 1, 1, 18, 3, 21},
         [](PrcTestWriter& w) {
             // Operators stand before their operands: 37 27 26 1 asks whether the counter equals
             // 1. A counter taken from the outer repeat would read two UnsignedIntegers and then
             // two Doubles.
             for (int i = 0; i < 2; ++i) {
                 w.WriteUnsignedInteger(1);
                 Doubles(w, 1);
             }
         }},
        {"25 finds an enclosing block's variable",
         {},
         {19, 24, 7, 26, 2, 19, 15, 25, 7, 3, 21, 21},
         [](PrcTestWriter& w) {
             // The inner block defines no variable 7, so the search goes outward and finds the 2,
             // which makes two passes.
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(2);
         }},
        {"23 assigns where the variable is defined",
         {},
         {19, 24, 1, 26, 1, 19, 23, 1, 26, 3, 21, 15, 25, 1, 3, 21},
         [](PrcTestWriter& w) {
             // The inner block sets the outer variable from 1 to 3, and the repeat after that
             // block runs three times. Had 23 made a new variable inside, just one value would be
             // read.
             for (int i = 0; i < 3; ++i)
                 w.WriteUnsignedInteger(i);
         }},
        {"23 of a variable defined nowhere changes nothing",
         {},
         {19, 23, 9, 26, 5, 15, 25, 9, 3, 1, 21},
         [](PrcTestWriter& w) { Doubles(w, 1); }},
        // 40 presets the value, then a Boolean replaces its first byte: 0x100 | 1 passes.
        {"40 and the operators",
         {},
         {19, 15, 40, 256, 0, 3, 15, 32, 31, 26, 4, 26, 6, 30, 26, 7, 26, 2, 1, 21},
         [](PrcTestWriter& w) {
             w.WriteBoolean(true);
             for (int i = 0; i < 257; ++i)
                 w.WriteUnsignedInteger(0);
             // Token 32 subtracts its second operand from its first: 31 4 6 gives 10, and 30 7 2
             // gives 3 as the division drops the remainder. That leaves 7 passes.
             Doubles(w, 7); // 4 + 6 - 7 / 2
         }},
        {"a block of this reader's version is walked, a newer one read",
         {},
         {19, 20, 8137, 1, 1, 21, 20, 9000, 3, 21, 21},
         [](PrcTestWriter& w) { w.WriteUnsignedInteger(42); }},
        {"every primitive token",
         {},
         {19, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 21},
         [](PrcTestWriter& w) {
             w.WriteBoolean(true);
             Doubles(w, 1);
             w.WriteCharacter(1);
             w.WriteUnsignedInteger(2);
             w.WriteInteger(-3);
             w.WriteString("text");
             // The summands are the Doubles that tokens 7, 8, 9, 10 and 11 read, in that order: 17
             // in all.
             Doubles(w, 2 + 3 + 2 + 4 + 6);
         }},
        // Token 6 of a type no factory knows reads it through its own schema entry.
        {"token 6 of an unknown type through its entry",
         {{500, Versioned(9000, {19, 3, 3, 21})}},
         {6, 500},
         [](PrcTestWriter& w) {
             // The entry of type 500 holds two tokens 3 in its block, hence two UnsignedIntegers.
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(2);
         }},
        // Token 6 of a head-only type: the PRC base with graphics.
        {"token 6 of type 2",
         {},
         {6, 2},
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(0);
             w.WriteName("Head");
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(4);
             w.WriteBoolean(true);
         },
         true},
    };
}

// Runs each row under both types, as their data stands in different places, and under both
// versions, since a block for 8137 must consume nothing even though its tokens are the same.
TEST(SchemaInterpreterTest, NewerDataIsReadPastWhereItsTypePutsIt) {
    for (const Row& row : Rows()) {
        for (std::uint32_t type : {1u, 301u}) {
            if (row.only301 && type == 1)
                continue;
            for (std::uint32_t version : {9000u, 8137u}) {
                SCOPED_TRACE(testing::Message() << row.name << ", type " << type << ", version " << version);
                std::vector<SchemaEntry> schema = row.extra;
                schema.push_back({type, Versioned(version, row.tokens)});
                // A block of this reader's version is never interpreted: its data is not in the file.
                const Data data = version > 8137 ? row.data : Data();
                // The data goes to one place only; the other gets an empty function, which
                // WriteModelFile passes over.
                const Data afterBase = type == 1 ? data : Data();
                const Data beforeUserData = type == 301 ? data : Data();
                const SectionRead alone = ReadSectionAlone(schema, afterBase, beforeUserData);
                EXPECT_EQ(alone.result, 1);
                EXPECT_EQ(alone.status, 0u);
                EXPECT_EQ(alone.unit, 0.125);
                EXPECT_TRUE(alone.atEnd);

                // The second reading takes the same entries through a complete file. The options
                // keep just a pointer to the readers, so these must live until the read is over.
                PassingSectionReaders readers;
                ModelFileReadOptions options;
                options.readers = &readers;
                ModelFileReadResult read =
                    ReadModelFileBytes(BuildPrcFile(FileOfVersion9000(schema, afterBase, beforeUserData)), options);
                EXPECT_EQ(read.result, 1) << read.printed;
                // This status accompanies a successful read here; the failing schemas below give
                // -1006 instead.
                EXPECT_EQ(read.loadStatus, -1001);
                EXPECT_EQ(read.modelFile->GetUnit(), 0.125);
                EXPECT_EQ(read.modelFile->GetFileStructures().GetCount(), 1u);
            }
        }
    }
}

TEST(SchemaInterpreterTest, TheLaterEntryOfATypeWins) {
    // The first entry would read a Double, the second an UnsignedInteger. The data is one
    // UnsignedInteger, so the end is met exactly only if the second entry alone is used.
    const std::vector<SchemaEntry> schema = {{301, Versioned(9000, {1})}, {301, Versioned(9000, {3})}};
    const SectionRead read = ReadSectionAlone(schema, {}, [](PrcTestWriter& w) { w.WriteUnsignedInteger(77); });
    EXPECT_EQ(read.result, 1);
    EXPECT_TRUE(read.atEnd);
}

// Every entry here must make the read fail in bounded time and depth, rather than loop, recurse
// without end or divide where no quotient exists.
TEST(SchemaInterpreterTest, HostileSchemasFailWithStatusOne) {
    // Serves twice: as a repeat count it is 2^32 - 1, and as a signed operand of the division it
    // is -1.
    const std::uint32_t max = 0xFFFFFFFFu;
    struct Case {
        const char* name;
        std::vector<SchemaEntry> schema;
    } cases[] = {
        {"a repeat of 2^32 - 1 over a body that reads nothing", {{301, Versioned(9000, {15, 26, max, 19, 21})}}},
        {"the same nested", {{301, Versioned(9000, {19, 15, 26, max, 15, 26, max, 19, 21, 21})}}},
        {"token 6 of a type whose entry reads itself",
         {{500, Versioned(9000, {6, 500})}, {1, Versioned(9000, {6, 500})}}},
        {"nested blocks beyond the depth",
         {{301,
           [] {
               // 100 blocks are opened and 101 closed, the extra 21 ending the block of token 20.
               // The entry is balanced, so its depth is the only reason to fail.
               Tokens t = {20, 9000};
               t.insert(t.end(), 100, 19);
               t.insert(t.end(), 101, 21);
               return t;
           }()}}},
        {"token 20 without its version", {{301, {19, 20}}}},
        {"a division by zero", {{301, Versioned(9000, {15, 30, 26, 1, 26, 0, 1})}}},
        {"the smallest integer divided by -1", {{301, Versioned(9000, {15, 30, 26, 0x80000000u, 26, max, 1})}}},
        {"21 where a token is expected", {{301, Versioned(9000, {15, 21, 1})}}},
        {"18 alone", {{301, Versioned(9000, {18})}}},
        {"an unknown token", {{301, Versioned(9000, {41})}}},
        {"a block without its 21", {{301, {20, 9000, 19, 1}}}},
        {"an operand past the end", {{301, {20, 9000, 26}}}},
        // The version named later makes the entry interpreted from its first token.
        {"a variable outside any block", {{301, {25, 0, 20, 9000, 21}}}},
        {"token 27 outside any block", {{301, {27, 20, 9000, 21}}}},
        {"a repeat outside any block", {{301, {16, 1, 20, 9000, 21}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Data for the entries to find: plenty of zero bits.
        const Data zeros = [](PrcTestWriter& w) { w.WriteBits(0, 32); };
        PassingSectionReaders readers;
        ModelFileReadOptions options;
        options.readers = &readers;
        ModelFileReadResult read = ReadModelFileBytes(BuildPrcFile(FileOfVersion9000(c.schema, {}, zeros)), options);
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.loadStatus, -1006);
    }
}

TEST(SchemaInterpreterTest, AnEmptyEntryIsAnError) {
    PrcTestWriter w;
    // Some bits are present, so the failure comes from the entry without tokens and not from an
    // empty stream.
    w.WriteBits(0, 8);
    HeadReader in(w, 9000);
    KvSchemaEntry entry;
    EXPECT_FALSE(InterpretSchemaEntry(in.reader, entry));
    EXPECT_EQ(in.reader.GetStatus(), 1u);
}

TEST(SchemaInterpreterTest, AStructureSectionOfAnUnknownCodeIsReadPastByItsEntry) {
    for (bool described : {true, false}) {
        SCOPED_TRACE(described);
        PrcTestFile file = FileOfVersion9000({}, {}, {});
        PrcTestWriter w;
        WriteSchema(w,
                    described ? std::vector<SchemaEntry>{{400, Versioned(9000, {3, 3})}} : std::vector<SchemaEntry>{});
        // An unknown section code, followed by the two UnsignedIntegers that the entry {3, 3}
        // describes.
        w.WriteUnsignedInteger(400);
        w.WriteUnsignedInteger(8);
        w.WriteUnsignedInteger(9);
        // Replaces the first section, where the globals would otherwise stand; the section brings
        // its own schema.
        file.structures[0].sections[0] = w.Finish();
        // Notes each call and then passes it on to the base class, so the read proceeds as it
        // would without the recording.
        struct Recording : PassingSectionReaders {
            std::vector<std::string> called;
            [[nodiscard]] KvSectionRead ReadGlobalsContent(KvFileStructureGlobals& s, KvDeserialization& r) override {
                called.push_back("globals");
                return PassingSectionReaders::ReadGlobalsContent(s, r);
            }
            [[nodiscard]] KvSectionRead ReadTreeContent(KvFileStructureTree& s, KvDeserialization& r) override {
                called.push_back("tree");
                return PassingSectionReaders::ReadTreeContent(s, r);
            }
        } readers;
        ModelFileReadOptions options;
        options.readers = &readers;
        ModelFileReadResult read = ReadModelFileBytes(BuildPrcFile(file), options);
        EXPECT_EQ(read.result, described ? 1 : 0);
        // With the entry the unknown section is passed over and the reader goes on to the tree,
        // never asking for globals. Without it the read stops there, before either call.
        EXPECT_EQ(readers.called, described ? std::vector<std::string>{"tree"} : std::vector<std::string>{});
    }
}

TEST(SchemaInterpreterTest, Operators) {
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // Products and sums wrap to 32 bits: 0x10000 times itself gives 0, and the largest integer
    // plus 1 the smallest. Division rounds towards zero, -7 / 2 being -3, and fails for a zero
    // divisor and for the smallest integer by -1, whose quotient 2^31 does not fit. Operators 33
    // and 36 yield 1 where a bitwise result would be -1.
    struct Case {
        std::int32_t a, b;
        std::uint32_t op;
        bool ok;
        std::int32_t result;
    } cases[] = {
        {6, -7, 29, true, -42},
        {0x10000, 0x10000, 29, true, 0},
        {-7, 2, 30, true, -3},
        {7, -2, 30, true, -3},
        {1, 0, 30, false, 0},
        {min, -1, 30, false, 0},
        {min, 1, 30, true, min},
        {std::numeric_limits<std::int32_t>::max(), 1, 31, true, min},
        {min, 1, 32, true, std::numeric_limits<std::int32_t>::max()},
        {-1, 0, 33, true, 1},
        {0, 0, 34, true, 1},
        {0, 0, 35, true, 0},
        {-1, -1, 36, true, 1},
        {3, 3, 37, true, 1},
        {3, 4, 38, true, 1},
        {3, 4, 28, true, 0},
        {3, 4, 39, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " op " << c.op << " " << c.b);
        // No case expects this value, so an operator that reports success without storing a result
        // is caught.
        std::int32_t result = 12345;
        EXPECT_EQ(EvaluateSchemaOperator(c.a, c.b, c.op, result), c.ok);
        // After a failure the result is left unchecked, and the 0 in those rows means nothing.
        if (c.ok) {
            EXPECT_EQ(result, c.result);
        }
    }
}

} // namespace
