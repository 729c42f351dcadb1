/*
 * Checks how translated texts from a message file replace the reader's defaults in the log table,
 * in attribute titles and in the status report. The fixture writes a small STEP section into a
 * temporary folder and points the environment at it. The catalogue is process-wide state, so it is
 * reset before and after the test to keep loaded texts from carrying over.
 */
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/base/KvMessages.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/KvAttributeEntry.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvLogManager.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "support/MessageFileScrambler.h"
#include "support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The reader's texts through a translated STEP section.
class CatalogueTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMessageCatalogue();
        // In the last entry the doubled backslash puts the two characters \n into the file as part
        // of the text, while the plain \n after it ends the entry.
        WriteBytesToFile(m_folder.Path() + "/STEP.eng", MakeMessageFile(u"STEP", u"eng",
                                                                        u"2213:Notiz\n"
                                                                        u"2703:Sujet\n"
                                                                        u"2750:Attribut %s\n"
                                                                        u"2550:Fichier corrompu %d %s\\n\n"));
    }
    void TearDown() override { ResetMessageCatalogue(); }

    // The folder must be declared before the variable that takes its path, as members are built in
    // this order.
    ScopedTempFolder m_folder;
    ScopedEnvVar m_msgs{"ZELAMSGS", m_folder.Path().c_str()};
    ScopedEnvVar m_lang{"ZELALNG", "eng"};
};

TEST_F(CatalogueTextsTest, TranslationsReplaceDefaultsButNeverFormats) {
    // Each kind of the second series has its own key: 13 is translated, 14 keeps its default.
    KvLogManager log;
    log.AddToProcess(13, 1, -1);
    log.AddToProcess(14, 1, -1);
    std::FILE* stream = std::tmpfile();
    std::FILE* previous = GetReportState().logStream;
    GetReportState().logStream = stream;
    log.PrintTable();
    // The earlier stream is put back before the temporary one is closed, so the report state does
    // not keep a closed stream.
    GetReportState().logStream = previous;
    const std::string table = ReadWholeStream(stream);
    std::fclose(stream);
    EXPECT_NE(table.find("|Notiz "), std::string::npos) << table;
    EXPECT_NE(table.find("|Dimension "), std::string::npos) << table;

    // A keyed title shows its translation; a translated format that takes other arguments is not used.
    KvAttributeEntry subject;
    subject.SetTitleKey(3);
    EXPECT_EQ(std::u16string(subject.GetTitle().GetText()), u"Sujet");
    KvAttributeEntry other;
    other.SetTitleKey(25);
    EXPECT_EQ(std::u16string(other.GetTitle().GetText()), u"Attribute Id 25");

    // A status message is printed as it stands, its percent signs included.
    static const std::uint8_t bytes[1] = {0};
    KvDeserialization reader(new KvDeserializationStream(bytes, 1));
    KvReadPrcParameters parameters;
    KvInfoLoadFile info(KvString(u"stream"), &parameters);
    reader.GetReportTarget()->loadInfo = &info;
    // The status is set by hand; the single byte is only there to give the reader a stream.
    reader.GetStream()->SetStatus(1);
    ScopedWideCapture capture;
    reader.ReportStatus();
    const std::string printed = capture.Text();
    EXPECT_NE(printed.find("Fichier corrompu %d %s\n"), std::string::npos) << printed;
    EXPECT_EQ(info.GetLoadStatus(), kKvLoadCorrupted);
}

} // namespace
