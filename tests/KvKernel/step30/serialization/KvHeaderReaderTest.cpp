/*
 * Checks how the header of a PRC file is read: signature and versions, the table of file
 * structures with their section offsets, and the uncompressed files. Tests describe a header as a
 * PrcTestHeader, turn it into bytes with Image or WriteHeader, and read it, mostly through
 * HeaderRead, which does the whole read in its constructor. A good header leaves one child context
 * per structure under the topmost context; a bad one gives result 0 and status 1. Offsets depend
 * on the header's own length, so they are computed from HeaderSize before the image is written.
 */
#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "support/PrcHeaderImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sets the first and the last word only, which is enough to tell the identifiers in these tests
// apart and to control how they sort.
PrcTestUuid Uuid(std::uint32_t w0, std::uint32_t w3) {
    PrcTestUuid id;
    id.words[0] = w0;
    id.words[3] = w3;
    return id;
}

KvUniqueId KvId(const PrcTestUuid& id) {
    KvUniqueId out;
    for (int i = 0; i < 4; ++i)
        out.words[i] = id.words[i];
    return out;
}

// One header read the way the first phase reads it: a reader over the bytes, bound to a topmost context whose
// report target is a load-information record.
class HeaderRead {
public:
    // The load information is attached before Begin and ReadHeader, so that a failure during the
    // read has somewhere to leave its load status. The result is kept for the tests to query,
    // because a constructor can't return it.
    explicit HeaderRead(std::vector<std::uint8_t> bytes)
        : m_adapter(std::move(bytes)), m_info(KvString(u"stream"), &m_parameters),
          m_reader(m_adapter.GetCallbacks(), 0) {
        m_reader.GetReportTarget()->loadInfo = &m_info;
        m_reader.Begin(&m_top, nullptr);
        m_result = m_reader.ReadHeader();
    }

    int Result() const { return m_result; }
    std::int32_t LoadStatus() const { return m_info.GetLoadStatus(); }
    std::uint32_t Status() const { return m_reader.GetStatus(); }
    KvFileStructureContext& Top() { return m_top; }
    KvDeserialization& Reader() { return m_reader; }
    const KvMemoryStreamAdapter& Adapter() const { return m_adapter; }

private:
    // The order of these members matters. The load information is built with a pointer to the
    // parameters and the reader with the adapter's callbacks, so both sources have to be
    // constructed earlier and destroyed later.
    KvMemoryStreamAdapter m_adapter;
    KvReadPrcParameters m_parameters;
    KvInfoLoadFile m_info;
    KvFileStructureContext m_top;
    KvDeserialization m_reader;
    int m_result = 0;
};

// One structure whose two sections follow the header; the model-file data after them, ending the file.
PrcTestHeader OneStructure() {
    PrcTestHeader header;
    header.fileUuid = Uuid(1, 2);
    header.descriptions.push_back({Uuid(1, 1), 0, {}});
    // The offsets have to lie behind the header, whose length depends on how many there are but
    // not on their values. A throwaway header with one structure and two zero offsets therefore
    // gives the right size.
    const std::uint32_t start = HeaderSize([] {
        PrcTestHeader h;
        h.descriptions.push_back({Uuid(0, 0), 0, {0, 0}});
        return h;
    }());
    // Lays the file out without gaps: 60 bytes for the first section, 40 for the second and 30 for
    // the model-file data.
    header.descriptions[0].offsets = {start, start + 60};
    header.modelFileStart = start + 100;
    header.endOfFile = start + 130;
    return header;
}

// Pads the written header up to the given size, so that the offsets point at bytes that exist. The
// sections themselves have no meaningful content, which is enough for tests that stop after the
// header.
std::vector<std::uint8_t> Image(const PrcTestHeader& header, std::uint32_t size) {
    PrcByteImage image;
    WriteHeader(image, header);
    image.PadTo(size);
    return image.Get();
}

std::vector<std::uint8_t> Image(const PrcTestHeader& header) {
    return Image(header, header.endOfFile);
}

TEST(HeaderReaderTest, SectionSizesOfThreeStructures) {
    // The offsets of the classic example shifted by 100, which leaves the sizes as they were: the example's own
    // offsets lie inside a three-structure header.
    PrcTestHeader header;
    header.descriptions = {
        {Uuid(5, 1), 0, {200, 280, 400}}, {Uuid(5, 2), 2, {520, 600}}, {Uuid(5, 3), 0, {740, 800, 1000}}};
    header.modelFileStart = 1100;
    header.endOfFile = 1180;
    HeaderRead read(Image(header));
    ASSERT_EQ(read.Result(), 1);
    EXPECT_EQ(read.Status(), 0u);
    EXPECT_EQ(read.LoadStatus(), kKvLoadNotFinished);
    KvFileStructureContext& top = read.Top();
    ASSERT_EQ(top.GetChildCount(), 3u);
    // A section ends where the next one starts, even across structures, and the first section of a
    // structure gets no entry. For the first structure that is 400 - 280 = 120 and 520 - 400 =
    // 120. The last one ends at the model file: 1100 - 1000 = 100.
    const std::vector<std::vector<std::uint32_t>> sizes = {{120, 120}, {140}, {200, 100}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const KvFileStructureDescriptor& descriptor = top.GetContextByIndex(static_cast<int>(i))->GetDescriptor();
        EXPECT_EQ(descriptor.sectionSizes, sizes[i]) << i;
        EXPECT_EQ(descriptor.sectionOffsets, header.descriptions[i].offsets) << i;
        EXPECT_EQ(top.GetContextByIndex(static_cast<int>(i))->GetParent(), &top);
    }
    // The kind is one more than the number in the description: 2 gives 3, and 0 gives 1.
    EXPECT_EQ(top.GetContextByIndex(1)->GetDescriptor().identifier.kind, 3u);
    EXPECT_EQ(top.GetContextByIndex(0)->GetDescriptor().identifier.kind, 1u);
    EXPECT_EQ(top.GetDescriptor().sectionOffsets, std::vector<std::uint32_t>{1100});
    // The topmost context describes the model-file data as its single section, which runs to the
    // end of the file: 1180 - 1100 = 80.
    EXPECT_EQ(top.GetDescriptor().sectionSizes, std::vector<std::uint32_t>{80});
    // The header reader leaves the stream at the end of the header.
    EXPECT_EQ(read.Adapter().GetPosition(), HeaderSize(header));
}

TEST(HeaderReaderTest, VersionsAndSignature) {
    // The minimal version decides whether a file can be read: 6300 is accepted, 6299 is corrupted,
    // and 8138 is reported as a newer format. The authoring version may be higher than the reader
    // knows, as with 9000, but not lower than the minimal one.
    struct Case {
        const char* what;
        std::uint8_t third;
        std::uint32_t minimal;
        std::uint32_t authoring;
        int result;
        std::int32_t loadStatus;
    } cases[] = {
        {"third byte D", 'D', 8137, 8137, 0, kKvLoadCorrupted},
        {"minimal 8138", 'C', 8138, 8138, 0, kKvLoadNewerFormat},
        {"minimal 6299", 'C', 6299, 8137, 0, kKvLoadCorrupted},
        {"authoring below minimal", 'C', 7000, 6999, 0, kKvLoadCorrupted},
        {"authoring 9000", 'C', 8137, 9000, 1, kKvLoadNotFinished},
        {"minimal 6300", 'C', 6300, 6300, 1, kKvLoadNotFinished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrcTestHeader header = OneStructure();
        header.signature[2] = c.third;
        header.minimalVersion = c.minimal;
        header.authoringVersion = c.authoring;
        HeaderRead read(Image(header));
        EXPECT_EQ(read.Result(), c.result);
        EXPECT_EQ(read.LoadStatus(), c.loadStatus);
        EXPECT_EQ(read.Status(), c.result ? 0u : 1u);
        if (c.result) {
            EXPECT_EQ(read.Reader().GetVersion(), c.authoring);
            EXPECT_EQ(read.Reader().GetMinimalVersion(), c.minimal);
            EXPECT_EQ(read.Reader().GetHeaderVersion(), c.authoring);
        }
    }
}

TEST(HeaderReaderTest, InconsistentTablesAreCorrupted) {
    // Every case fails with status 1; the load status is left to the caller's report.
    struct Case {
        const char* what;
        void (*edit)(PrcTestHeader&);
        int cutLastByte; // 1: the stream ends one byte before the end of file the header gives
    } cases[] = {
        {"one section offset", [](PrcTestHeader& h) { h.descriptions[0].offsets.resize(1); }, 0},
        {"no section", [](PrcTestHeader& h) { h.descriptions[0].offsets.clear(); }, 0},
        {"falling offsets",
         [](PrcTestHeader& h) { std::swap(h.descriptions[0].offsets[0], h.descriptions[0].offsets[1]); }, 0},
        {"offset inside the header", [](PrcTestHeader& h) { h.descriptions[0].offsets[0] -= 1; }, 0},
        {"section past the model file", [](PrcTestHeader& h) { h.descriptions[0].offsets[1] = h.modelFileStart + 1; },
         0},
        {"model file past the end", [](PrcTestHeader& h) { h.modelFileStart = h.endOfFile + 1; }, 0},
        {"end past the stream", [](PrcTestHeader&) {}, 1},
        {"structure count one above the limit", [](PrcTestHeader& h) { h.countOverride = 41297763; }, 0},
        {"structure count at the limit", [](PrcTestHeader& h) { h.countOverride = 41297762; }, 0},
        {"structure count zero", [](PrcTestHeader& h) { h.countOverride = 0; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrcTestHeader header = OneStructure();
        c.edit(header);
        // The edits leave endOfFile alone, so the image keeps the length that the header states.
        // Each case then fails for the field it changed and not for a short stream, except for the
        // one that cuts the last byte on purpose.
        std::vector<std::uint8_t> bytes = Image(header, std::max(HeaderSize(header), OneStructure().endOfFile));
        if (c.cutLastByte)
            bytes.resize(header.endOfFile - 1);
        // Nothing of the file's counts may reach the allocator unchecked.
        KvgScopedAllocationLimit limit(4 << 20);
        HeaderRead read(std::move(bytes));
        EXPECT_EQ(read.Result(), 0);
        EXPECT_EQ(read.Status(), 1u);
        EXPECT_EQ(read.LoadStatus(), kKvLoadNotFinished);
        // The table of structures must not be left half filled: after a failure the topmost
        // context has no children at all.
        EXPECT_EQ(read.Top().GetChildCount(), 0u);
    }
}

TEST(HeaderReaderTest, HugeCountsInTheRawPartsFailBeforeReserving) {
    // A section count and an uncompressed-file size far beyond the file's bytes.
    std::vector<std::uint8_t> bytes = Image(OneStructure());
    // Byte 67, the section count of the first structure, behind its 16-byte identifier and one
    // more 4-byte number. The lowest byte comes first, so the bytes below make 0x3FFFFFFF. Four
    // bytes for each offset would come to almost 4 GiB, far above the allocation limit.
    const std::uint32_t sectionCountAt = 47 + 16 + 4;
    bytes[sectionCountAt] = 0xFF;
    bytes[sectionCountAt + 1] = 0xFF;
    bytes[sectionCountAt + 2] = 0xFF;
    bytes[sectionCountAt + 3] = 0x3F;
    KvgScopedAllocationLimit limit(4 << 20);
    {
        HeaderRead read(bytes);
        EXPECT_EQ(read.Result(), 0);
        EXPECT_EQ(read.Status(), 1u);
    }
    PrcTestHeader header = OneStructure();
    header.uncompressedFiles = {{1, 2, 3}};
    PrcByteImage image;
    WriteHeader(image, header);
    std::vector<std::uint8_t> files = image.Get();
    // The file's size field sits before its three bytes, at the end of the header.
    const std::size_t sizeAt = files.size() - 3 - 4;
    // Changes the highest byte of the size, which turns 3 into 0x7F000003. The image has not been
    // padded yet, which is why the field can be found by counting back from its end.
    files[sizeAt + 3] = 0x7F;
    files.resize(header.endOfFile + 40, 0);
    HeaderRead read(files);
    EXPECT_EQ(read.Result(), 0);
    EXPECT_EQ(read.Status(), 1u);
}

TEST(HeaderReaderTest, UncompressedFilesAndIdentifiers) {
    PrcTestHeader header = OneStructure();
    header.applicationUuid = Uuid(9, 9);
    header.uncompressedFiles = {{0x89, 'P', 'N', 'G'}, {}};
    // The two files lengthen the header by their size fields and the four bytes of content.
    // Everything behind it moves up by 16, at least that much, since an offset inside the header
    // would be rejected.
    const std::uint32_t grow = 4 + 4 + 4 + 4;
    for (std::uint32_t& offset : header.descriptions[0].offsets)
        offset += grow;
    header.modelFileStart += grow;
    header.endOfFile += grow;
    HeaderRead read(Image(header));
    ASSERT_EQ(read.Result(), 1);
    KvFileStructureContext& top = read.Top();
    ASSERT_EQ(top.GetUncompressedFiles().size(), 2u);
    EXPECT_EQ(top.GetUncompressedFiles()[0], (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
    EXPECT_TRUE(top.GetUncompressedFiles()[1].empty());
    const KvFileStructure* fs = top.GetDescriptor().fileStructure.Get();
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(CompareUniqueIds(fs->GetIdentifier(), KvId(Uuid(1, 2))), 0);
    EXPECT_EQ(CompareUniqueIds(fs->GetApplicationIdentifier(), KvId(Uuid(9, 9))), 0);
    EXPECT_EQ(CompareUniqueIds(top.GetContextByIndex(0)->GetFileStructureId(), KvId(Uuid(1, 1))), 0);
    // The header context is no file structure of its own table.
    EXPECT_EQ(top.GetOwnIndex(), -1);
    EXPECT_EQ(read.Reader().GetReadingState().word, 2u);
}

TEST(HeaderReaderTest, StructuresAreFoundByUuidAndSeekedByIndex) {
    PrcTestHeader header;
    // The last words are chosen for their order. As unsigned numbers 7 comes before 0xFFFFFFFE, so
    // the second structure has to be the first row. A signed comparison would take 0xFFFFFFFE for
    // -2 and swap them.
    header.descriptions = {{Uuid(3, 0xFFFFFFFEu), 0, {}}, {Uuid(3, 7), 0, {}}};
    const std::uint32_t start = HeaderSize([] {
        PrcTestHeader h;
        h.descriptions = {{Uuid(0, 0), 0, {0, 0}}, {Uuid(0, 0), 0, {0, 0}}};
        return h;
    }());
    header.descriptions[0].offsets = {start, start + 10};
    header.descriptions[1].offsets = {start + 20, start + 30};
    header.modelFileStart = start + 40;
    header.endOfFile = start + 50;
    HeaderRead read(Image(header));
    ASSERT_EQ(read.Result(), 1);
    KvFileStructureContext& top = read.Top();
    EXPECT_EQ(top.FindFileStructureIndex(KvId(Uuid(3, 7))), 1u);
    EXPECT_EQ(top.FindFileStructureIndex(KvId(Uuid(3, 0xFFFFFFFEu))), 0u);
    // An unknown identifier gives all ones, which can't be mistaken for the valid index 0.
    EXPECT_EQ(top.FindFileStructureIndex(KvId(Uuid(3, 8))), 0xFFFFFFFFu);
    ASSERT_EQ(top.GetRows().size(), 2u);
    EXPECT_EQ(top.GetRows()[0].index, 1u);

    KvDeserialization& reader = read.Reader();
    EXPECT_EQ(reader.SeekFileStructure(1), 0u);
    EXPECT_EQ(read.Adapter().GetPosition(), start + 20);
    // An index equal to the number of structures leads to the model-file data at start + 40. One
    // further is refused, and the stream stays where it was.
    EXPECT_EQ(reader.SeekFileStructure(2), 0u);
    EXPECT_EQ(read.Adapter().GetPosition(), start + 40);
    EXPECT_EQ(reader.SeekFileStructure(3), 0xFFFFFFFFu);
    EXPECT_EQ(read.Adapter().GetPosition(), start + 40);

    // This reader shares the stream but was never bound to a context with Begin. It has no table
    // of structures to look in, so even index 0 is refused.
    KvDeserialization unbound(read.Adapter().GetCallbacks(), 0);
    EXPECT_EQ(unbound.SeekFileStructure(0), 0xFFFFFFFFu);
}

TEST(HeaderReaderTest, HeaderSectionOfAStructure) {
    PrcTestHeader header = OneStructure();
    // Versions and application identifier differ from those in the file header, so the checks
    // below can tell that the child took them from its own section.
    PrcTestHeader sectionVersions;
    sectionVersions.minimalVersion = 7000;
    sectionVersions.authoringVersion = 7500;
    sectionVersions.applicationUuid = Uuid(4, 4);
    PrcByteImage image;
    WriteHeader(image, header);
    WriteHeaderSection(image, sectionVersions, Uuid(1, 1), {{1, 2, 3, 4, 5}});
    image.PadTo(header.endOfFile);
    KvMemoryStreamAdapter adapter(image.Get());
    KvFileStructureContext top;
    KvDeserialization reader(adapter.GetCallbacks(), 0);
    reader.Begin(&top, nullptr);
    ASSERT_EQ(reader.ReadHeader(), 1);
    KvFileStructureContext* child = top.GetContextByIndex(0);
    // The clone belongs to the caller, hence the unique_ptr. It is bound to the child context, so
    // what the section holds ends up there and not in the topmost context.
    std::unique_ptr<KvDeserialization> phase(reader.CloneForPhase(child));
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->SeekFileStructure(0), 0u);
    ASSERT_EQ(ReadFileStructureHeaderSection(*phase), 1);
    EXPECT_EQ(child->GetVersion(), 7500u);
    EXPECT_EQ(child->GetMinimalVersion(), 7000u);
    EXPECT_EQ(child->GetOwnIndex(), 0);
    ASSERT_EQ(child->GetUncompressedFiles().size(), 1u);
    EXPECT_EQ(child->GetUncompressedFiles()[0].size(), 5u);
    EXPECT_EQ(CompareUniqueIds(child->GetDescriptor().fileStructure->GetApplicationIdentifier(), KvId(Uuid(4, 4))), 0);
    // The section's bytes end where the first compressed section starts.
    EXPECT_EQ(adapter.GetPosition(), header.descriptions[0].offsets[0] + 43 + 4 + 4 + 5);
}

} // namespace
