/*
 * Checks the state around a PRC reader: how its stream status becomes a printed message and a load
 * status, what it answers with and without a context, and what a clone takes over. The tests build
 * readers on a one-byte buffer and set the status by hand, so no file is parsed. Begin attaches
 * the context and the model, and the version queries depend on it. Errors are printed with a
 * number from the global report state, which goes on counting from test to test.
 */
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KvDeserialization* NewBufferReader() {
    // Static, so the byte outlives the readers built on it. Each call still makes a stream of its
    // own, and the caller has to delete the reader.
    static const std::uint8_t bytes[1] = {0};
    return new KvDeserialization(new KvDeserializationStream(bytes, 1));
}

TEST(ReadingContextTest, StatusesBecomeMessagesAndLoadStatuses) {
    // Statuses 1 to 6 have messages of their own and 7 gets the general one. Different statuses
    // can share a load status: 1, 4 and 6 all give -1006, so only the text tells them apart.
    struct Row {
        std::uint32_t status;
        const char* message;
        std::int32_t loadStatus;
    } rows[] = {
        {0, "", 0},
        {1, "PRC file is corrupted\n", -1006},
        {2, "Not enough memory to read PRC file\n", -1004},
        {3, "System error when reading file\n", -1002},
        {4, "Unexpected end of file\n", -1006},
        {5, "File decompression failed\n", -1011},
        {6, "Invalid password\n", -1006},
        {7, "Undocumented PRC read error\n", -1099},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        std::unique_ptr<KvDeserialization> reader(NewBufferReader());
        KvReadPrcParameters parameters;
        KvInfoLoadFile info(KvString(u"stream"), &parameters);
        // Connects the reader to the record that receives the load status; without it ReportStatus
        // stores nothing, as the end of this test shows.
        reader->GetReportTarget()->loadInfo = &info;
        reader->GetStream()->SetStatus(row.status);
        // The load status can be asked for before anything is reported. ReportStatus below then
        // stores the same value in the record.
        EXPECT_EQ(reader->GetErrorCode(), row.loadStatus);
        EXPECT_EQ(reader->HasReportedError(), row.status != 0);
        ScopedWideCapture capture;
        // The count includes errors of earlier tests, so the number in the expected header is
        // worked out from its value just before the report.
        const std::uint32_t errorsBefore = GetReportState().errorCount;
        reader->ReportStatus();
        EXPECT_EQ(info.GetLoadStatus(), row.loadStatus);
        const std::string printed = capture.Text();
        if (row.status == 0) {
            EXPECT_EQ(printed, "");
            // Status 0 still stores its load status but prints neither header nor message.
            continue;
        }
        // The error printer's header without a context, then the message as it stands.
        const std::string header = "\n  ERROR " + std::to_string(errorsBefore + 1) + " : \n  ";
        EXPECT_EQ(printed, header + row.message);
    }

    // Without a report target nothing is stored and nothing printed.
    std::unique_ptr<KvDeserialization> reader(NewBufferReader());
    reader->GetStream()->SetStatus(5);
    ScopedWideCapture capture;
    reader->ReportStatus();
    EXPECT_EQ(capture.Text(), "");
}

TEST(ReadingContextTest, AnAbortedReadReportsNothing) {
    std::unique_ptr<KvDeserialization> reader(NewBufferReader());
    KvReadPrcParameters parameters;
    KvInfoLoadFile info(KvString(u"stream"), &parameters);
    reader->GetReportTarget()->loadInfo = &info;
    KvSessionCallbacks observer = MakeKernelReportCallbacks();
    std::uint32_t abort = 1;
    // The observer keeps a pointer to the flag, so clearing the variable further down ends the
    // abort without any call to the reader.
    observer.abortFlag = &abort;
    reader->GetProgress().observer = &observer;
    reader->GetStream()->SetStatus(1);
    EXPECT_TRUE(reader->IsAborted());
    reader->ReportStatus();
    // Status 1 would give -1006, but the abort holds back the report and the record keeps its
    // initial value.
    EXPECT_EQ(info.GetLoadStatus(), kKvLoadNotFinished);
    abort = 0;
    EXPECT_FALSE(reader->IsAborted());
}

TEST(ReadingContextTest, VersionsAndSchemaNeedAContext) {
    std::unique_ptr<KvDeserialization> reader(NewBufferReader());
    // Without a context the versions are 0, the flag is off and a schema extension fails, instead
    // of a missing pointer being followed.
    EXPECT_EQ(reader->GetVersion(), 0u);
    EXPECT_EQ(reader->GetMinimalVersion(), 0u);
    EXPECT_EQ(reader->GetFormatVersion(), 0u);
    EXPECT_EQ(reader->GetHeaderVersion(), 0u);
    EXPECT_FALSE(reader->ReadSchemaExtension(1));
    EXPECT_FALSE(reader->IsOldFormatFlagSet());
    EXPECT_EQ(reader->GetModelFile(), nullptr);

    KvFileStructureContext context;
    // The first three words are the authoring, minimal and header versions, and the last is the
    // legacy word. They all differ, so a query that takes the wrong word is noticed.
    context.GetVersionRecord() = {6000, 5000, 6100, 0, 0, 4000};
    KvHandleT<KvModelFile> model(new KvModelFile);
    EXPECT_TRUE(reader->Begin(&context, model.Get()));
    EXPECT_EQ(reader->GetVersion(), 6000u);
    EXPECT_EQ(reader->GetMinimalVersion(), 5000u);
    EXPECT_EQ(reader->GetHeaderVersion(), 6100u);
    // Before 6300 the format version is the legacy word.
    EXPECT_EQ(reader->GetFormatVersion(), 4000u);
    // The reader refers to the context instead of keeping a copy, so the change takes effect
    // without another Begin. From 6300 on the format version is the authoring version.
    context.GetVersionRecord().authoring = 6300;
    EXPECT_EQ(reader->GetFormatVersion(), 6300u);
    EXPECT_EQ(reader->GetModelFile(), model.Get());
    EXPECT_TRUE(reader->ReadSchemaExtension(1));
    // A code nobody knows needs an entry; an own type does not.
    EXPECT_FALSE(reader->ReadUnknownBySchema(999));
    // The unknown code is treated as corrupted data, not merely refused: the reader's status is
    // now 1.
    EXPECT_EQ(reader->GetStatus(), 1u);
}

TEST(ReadingContextTest, ClonesShareStateButNotTheStream) {
    KvFileStructureContext first, second;
    std::unique_ptr<KvDeserialization> reader(NewBufferReader());
    KvReadPrcParameters parameters;
    KvInfoLoadFile info(KvString(u"stream"), &parameters);
    reader->GetReportTarget()->loadInfo = &info;
    // The reader begins on one context and the clone is given the other, so the test can tell a
    // copied context from the one passed in.
    reader->Begin(&first, nullptr);
    reader->GetReadingState().word = 77;
    // Set after the stream was created and never cleared. The clone's status of 0 shows that the
    // error stays with the stream it happened on.
    reader->GetStream()->SetStatus(3);
    std::unique_ptr<KvDeserialization> clone(NewBufferReader());
    EXPECT_EQ(clone->CopyStateFrom(*reader, &second), 1);
    EXPECT_EQ(clone->GetContext(), &second);
    EXPECT_EQ(clone->GetLoadInfo(), &info);
    EXPECT_EQ(clone->GetReadingState().word, 77u);
    EXPECT_EQ(clone->GetStatus(), 0u);
    // The compressed B-rep state points at its own reader.
    EXPECT_EQ(clone->GetQZDeserialization().GetDeserialization(), clone.get());
    // The face progress starts from zero in the clone.
    EXPECT_EQ(clone->faceProgressMode, 0);
    EXPECT_EQ(clone->faceTotal, 0u);
    EXPECT_EQ(clone->faceCount, 0u);
}

} // namespace
