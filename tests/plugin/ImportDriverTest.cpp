#include "platform/testhost/TestHost.h"
#include "tests/support/PrcMinimalFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const std::string kCorpus = std::string(VORQ_FIXTURES) + "/corpus/";

// Runs vorq-host in a process of its own; answers its standard output (the scene text; the kernel's reports go to
// standard error).
std::string RunHost(const std::string& arguments, int* exitCode) {
    std::string out;
    FILE* p =
        popen((std::string(VORQ_HOST) + " " + arguments + " --plugin " + VORQ_PLUGIN + " 2>/dev/null").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(ImportDriverTest, DamagedFilesLoadNothingEachInAProcessOfItsOwn) {
    // A failed read leaves its message in the host log; a newer format only the notification.
    const std::string corrupted = "context notify=[]\nlog=[1: vorq: PRC file is corrupted; the file was not loaded]\n";
    const std::string decompression =
        "context notify=[]\nlog=[1: vorq: File decompression failed; the file was not loaded]\n";
    struct Case {
        const char* file;
        std::string dump;
    };
    const Case cases[] = {
        {"bad/version_min_8138.prc", "context notify=[131]\nlog=[]\n"},
        {"bad/version_min_9000_fs_only.prc", "context notify=[131]\nlog=[]\n"},
        {"bad/empty.prc", corrupted},
        {"bad/magic_only.prc", corrupted},
        {"bad/wrong_magic_PRD.prc", corrupted},
        {"bad/wrong_magic_lowercase.prc", corrupted},
        {"bad/truncated_half.prc", corrupted},
        {"bad/zlib_flip_geometry.prc", decompression},
        {"bad/truncated_in_header.prc", corrupted},
        {"bad/version_min_6299.prc", corrupted},
        {"bad/fs_count_huge.prc", corrupted},
    };
    for (const Case& c : cases) {
        int rc = -1;
        EXPECT_EQ(RunHost("import " + kCorpus + c.file, &rc), c.dump) << c.file;
        EXPECT_EQ(rc, 4) << c.file;
    }
}

TEST(ImportDriverTest, CallbackCommandsOtherThanImportLeaveTheContextAlone) {
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    TestHost::ImportResult r;
    r.scene.reset(new TestHostScene());
    r.scene->context = new TestHostImportContext(r.scene.get());
    TestHostStream* stream = new TestHostStream({'P', 'R', 'C'});
    HostImporterCallback cb = host.Callback();
    ASSERT_NE(cb, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(cb(14, stream, r.scene->context)), "xml|zolka_info");
    EXPECT_EQ(cb(2, stream, r.scene->context), 0u);
    EXPECT_TRUE(r.scene->context->state.calls.empty());
    EXPECT_TRUE(stream->state.calls.empty());
    stream->Release();
}

// An exception from the host stream ends the import: answer 0, one log line, nothing set; the next import in the
// process runs as in a fresh one.
TEST(ImportDriverTest, AnExceptionEndsTheImportAndTheNextOneRunsClean) {
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    std::vector<std::uint8_t> newer, corpusFile;
    ASSERT_TRUE(ReadWholeFile(kCorpus + "bad/version_min_8138.prc", newer));
    ASSERT_TRUE(ReadWholeFile(kCorpus + "asy_cube_tessellated.prc", corpusFile));
    const std::string fresh = TestHost::Dump(host.Import(newer, "newer.prc"));
    ASSERT_EQ(fresh, "context notify=[131]\nlog=[]\n");
    for (std::uint64_t after : {0ull, 2ull, 3ull, 7ull, 40ull}) {
        TestHost::ImportOptions options;
        options.throwAfter = after;
        TestHost::ImportResult r = host.Import(corpusFile, "cube.prc", options);
        ASSERT_TRUE(r.matched);
        EXPECT_EQ(r.answer, 0u);
        ASSERT_EQ(r.log.size(), 1u) << after;
        EXPECT_EQ(r.log[0].compare(0, 3, "1: "), 0) << r.log[0];
        EXPECT_TRUE(r.scene->context->state.params.empty()) << after;
        EXPECT_TRUE(r.scene->context->NotifyCodes().empty()) << after;
        EXPECT_EQ(TestHost::Dump(host.Import(newer, "newer.prc")), fresh) << after;
    }
}

// The dump without the kernel's report blocks ("\n  ERROR n : \n  text\n"), whose counters rise per process.
std::string WithoutReports(std::string text) {
    for (const char* head : {"\n  ERROR ", "\n  WARNING "}) {
        for (size_t at; (at = text.find(head)) != std::string::npos;) {
            size_t lineEnd = text.find('\n', at + 1);
            size_t textEnd = lineEnd == std::string::npos ? std::string::npos : text.find('\n', lineEnd + 1);
            text.erase(at, textEnd == std::string::npos ? std::string::npos : textEnd - at);
        }
    }
    for (size_t at; (at = text.find("\n\n")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

TEST(ImportDriverTest, SecondImportOfAProcessStartsClean) {
    int rc = -1;
    const std::string alone = RunHost("import " + kCorpus + "bad/version_min_8138.prc", &rc);
    const std::string pair =
        RunHost("import " + kCorpus + "bad/wrong_magic_PRD.prc " + kCorpus + "bad/version_min_8138.prc", &rc);
    EXPECT_EQ(rc, 4);
    const std::string second = pair.substr(pair.find("file " + kCorpus + "bad/version_min_8138.prc"));
    EXPECT_EQ(second.substr(second.find("context ")), alone);
    // The same import twice prints the same dump, byte for byte.
    const std::string twice =
        RunHost("import " + kCorpus + "prclib_meshes_textures.prc " + kCorpus + "prclib_meshes_textures.prc", &rc);
    const std::string marker = "file " + kCorpus + "prclib_meshes_textures.prc\n";
    size_t first = twice.find(marker);
    size_t again = twice.find(marker, first + 1);
    ASSERT_NE(again, std::string::npos);
    EXPECT_EQ(WithoutReports(twice.substr(first + marker.size(), again - first - marker.size())),
              WithoutReports(twice.substr(again + marker.size())));
}

TEST(ImportDriverTest, CommandExitCodes) {
    int rc = -1;
    RunHost("import " + kCorpus + "INDEX.md", &rc);
    EXPECT_EQ(rc, 2); // no importer takes a Markdown file
    std::string out;
    FILE* p = popen((std::string(VORQ_HOST) + " info --plugin /nonexistent/vorq.kpx 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(PluginEntryGuardTest, AnExceptionFromTheHostDuringRegistrationAnswersZero) {
    TestHost host;
    ASSERT_TRUE(host.Load(VORQ_PLUGIN));
    host.Registry().throwing = {3};
    EXPECT_EQ(host.Call(0x1001, reinterpret_cast<std::uint64_t>(static_cast<j5_REGISTRY*>(&host.Registry())),
                        reinterpret_cast<std::uint64_t>(host.ModuleHandle())),
              0u);
    ASSERT_EQ(host.Registry().logLines.size(), 1u);
    EXPECT_EQ(host.Registry().logLines[0], "1: vorq: J5DLLFunc ended by an exception; the file was not loaded");
    EXPECT_TRUE(host.Registry().importers.empty());
    // A later registration goes through.
    host.Registry().throwing.clear();
    EXPECT_EQ(host.Call(0x1001, reinterpret_cast<std::uint64_t>(static_cast<j5_REGISTRY*>(&host.Registry())),
                        reinterpret_cast<std::uint64_t>(host.ModuleHandle())),
              5u);
    EXPECT_EQ(host.Registry().importers.size(), 1u);
}

} // namespace

namespace {

// The minimal file's header reads clean through the reading context the import builds.
TEST(MinimalFileTest, HeaderOfTheMinimalFileIsAccepted) {
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    TestHost::ImportResult r = host.Import(BuildMinimalPrcFile(), "minimal.prc");
    ASSERT_TRUE(r.matched);
    EXPECT_TRUE(r.scene->context->NotifyCodes().empty());
    EXPECT_TRUE(r.log.empty());
    PrcMinimalFileOptions newer;
    newer.minimalVersion = 8138;
    newer.authoringVersion = 8138;
    TestHost::ImportResult n = host.Import(BuildMinimalPrcFile(newer), "newer.prc");
    EXPECT_EQ(n.scene->context->NotifyCodes(), std::vector<int>{131});
}

// A good read: after the scene build's own parameters, the unit scale and the five counts, in that order, and no
// tolerance; nothing notified. The unit comes from the file (1.0, from CAD) unless a model-units type is given.
TEST(MinimalFileTest, AGoodReadSetsTheImportResults) {
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    struct Case {
        bool fromCad;
        double unit;
        const char* scale;
    };
    // A unit that does not come from CAD leaves the unit unknown: 1025 = 0.
    const Case cases[] = {
        {true, 1.0, "0.001"}, {true, 25.4, "0.0254"}, {true, 0.35278, "0.00035278"}, {false, 25.4, "0"}};
    for (const Case& c : cases) {
        PrcMinimalFileOptions options;
        options.unitFromCad = c.fromCad;
        options.unit = c.unit;
        TestHost::ImportResult r = host.Import(BuildMinimalPrcFile(options), "minimal.prc");
        ASSERT_TRUE(r.matched);
        EXPECT_EQ(r.answer, 0u);
        const std::vector<int>& order = r.scene->context->setOrder;
        ASSERT_GE(order.size(), 6u);
        EXPECT_EQ(std::vector<int>(order.end() - 6, order.end()),
                  (std::vector<int>{1025, 43001, 43002, 43003, 43004, 43005}));
        const auto& params = r.scene->context->state.params;
        EXPECT_EQ(params.count(43010), 0u);
        EXPECT_EQ(params.at(1025).type, 1);
        EXPECT_EQ(params.at(43001).text, "0");
        EXPECT_EQ(params.at(43005).type, 2);
        EXPECT_NEAR(std::stod(params.at(1025).text), std::stod(c.scale), 1e-9) << c.unit;
        EXPECT_TRUE(r.scene->context->NotifyCodes().empty());
        EXPECT_TRUE(r.log.empty());
    }
}

} // namespace
