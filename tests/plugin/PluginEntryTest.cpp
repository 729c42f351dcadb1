/*
 * Checks the plug-in from outside, through its entry function, its exported symbols and its string
 * table. One test compares the text printed by the host program's info command; others load the
 * plug-in into a TestHost and send it numbered commands. The registration command hands over the
 * registry that later answers depend on, so the order of calls matters. Loading lasts beyond a
 * single check: the utility library and the string lookup both find the plug-in through its module
 * handle.
 */
#include "plugin/PluginModule.h"

#include "platform/testhost/TestHost.h"
#include "platform/vyxutils/VyxUtils.h"
#include "platform/win/WinModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Collects the standard output of a shell command and its exit status. If the pipe cannot be
// opened, the status is left as it was, which is why callers start it at -1.
std::string RunCommand(const std::string& command, int* exitCode) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    // Appends by the count read, so a long output arrives in blocks of up to 4096 bytes and zero
    // bytes survive.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    // The exit code is valid only after a normal end; a command ended by a signal gives -1.
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The registration and every command's answer, as the info command prints them.
TEST(PluginEntryTest, InfoShowsTheRegistrationAndTheCommands) {
    int rc = -1;
    std::string out = RunCommand(std::string(VORQ_HOST) + " info --plugin " + VORQ_PLUGIN, &rc);
    EXPECT_EQ(rc, 0);
    const char* expected[] = {
        "0x1001 -> 5 registry=[2() 12(\"VORQ\",{6F1C2A94-3D57-4B0E-619A-27C45E8013B2}) 3(0x5a17,3) 10()]\n",
        "record size=0x66 flags=0x21801 extension=\"prc\" description=\"PRC files (ISO 14739-1)\" "
        "plugin={6F1C2A94-3D57-4B0E-619A-27C45E8013B2} importer={2B84E7D0-91A6-4C3F-1D85-6E02F94AC758} module=own "
        "signature=\"#signature {0x50,0x52,0x43}\" callback=set reserved=zero\n",
        "0x1010 -> 145\n",
        "0x1006 -> 1\n",
        "0x1002 -> 0\n",
        "0x1020 capacity 3 -> 1 \"9.\"\n",
        "0x1020 capacity 0 -> 1 \"9.0.0\"\n",
        "0x1021 -> 1 \"vorq PRC import plug-in\"\n",
        "callback 14 -> \"xml|zolka_info\"\n",
        "callback 2 -> 0\n",
    };
    // The lines are joined and compared as one text, so a missing, extra or reordered line fails
    // as well.
    std::string all;
    for (const char* line : expected)
        all += line;
    EXPECT_EQ(out, all);
}

TEST(PluginEntryTest, CommandsBeforeAndAfterRegistration) {
    TestHost host;
    ASSERT_TRUE(host.Load(VORQ_PLUGIN));
    // Loading handed the plug-in's own module handle to the utility library.
    void* vyx = dlopen("libVyxUtils.so", RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD returns a handle only for a library that is already in the process, so this also
    // proves that loading the plug-in brought it in.
    ASSERT_NE(vyx, nullptr);
    auto get = reinterpret_cast<void* (*)()>(dlsym(vyx, "GetModuleHandleForDLL"));
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get(), host.ModuleHandle());
    // Even with RTLD_NOLOAD, dlopen adds a reference, which is given back here.
    dlclose(vyx);

    // 0x1021 before 0x1001: no registry to ask, an empty text and 0.
    char16_t buffer[16] = {u'x', u'y', 0};
    // The buffer starts with text, so an empty string afterwards shows that the command wrote the
    // terminator.
    EXPECT_EQ(host.Call(0x1021, reinterpret_cast<std::uint64_t>(buffer), 0, 16), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(host.Registry().calls.empty());

    ASSERT_EQ(host.Call(0x1001, reinterpret_cast<std::uint64_t>(static_cast<j5_REGISTRY*>(&host.Registry())),
                        reinterpret_cast<std::uint64_t>(host.ModuleHandle())),
              5u);
    // A capacity of 5 counts the terminator: four characters of the full text remain, "vorq".
    EXPECT_EQ(host.Call(0x1021, reinterpret_cast<std::uint64_t>(buffer), 0, 5), 1u);
    EXPECT_EQ(std::u16string(buffer), u"vorq");
    // Unknown commands answer 0 and ask nothing of the host.
    size_t calls = host.Registry().calls.size();
    for (std::uint32_t c : {0u, 0x1000u, 0x1002u, 0x1011u, 0xFFFFFFFFu})
        EXPECT_EQ(host.Call(c, 1, 2, 3), 0u) << c;
    EXPECT_EQ(host.Registry().calls.size(), calls);

    // The registered record's bytes as the host copied them.
    ASSERT_EQ(host.Registry().importers.size(), 1u);
    const ImporterRecord& r = host.Registry().importers[0].record;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    EXPECT_EQ(bytes[0], 0x66);
    // Reads the flags byte by byte from the low end: 0x01, 0x18 and 0x02 at offsets 4 to 6 give
    // 0x021801.
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16, 0x21801);
    EXPECT_EQ(r.moduleHandle, host.ModuleHandle());
    EXPECT_EQ(0, std::memcmp(&r.pluginClassId, &kVorqPluginClassId, 16));
    EXPECT_EQ(0, std::memcmp(&r.importerClassId, &kVorqImporterClassId, 16));
    // Guards the two comparisons above: if both ids were equal, a record with them exchanged would
    // pass.
    EXPECT_NE(0, std::memcmp(&kVorqPluginClassId, &kVorqImporterClassId, 16));
    HostImporterCallback cb = host.Callback();
    ASSERT_NE(cb, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(cb(14, nullptr, nullptr)), "xml|zolka_info");
    for (std::uint32_t c : {0u, 2u, 13u, 15u})
        EXPECT_EQ(cb(c, nullptr, nullptr), 0u) << c;
}

// Lists the dynamic symbols that the plug-in defines. A new symbol outside the name list fails, so
// helpers must stay hidden.
TEST(PluginEntryTest, ExportsOnlyTheEntryBesidesTheSdk) {
    int rc = -1;
    std::string out = RunCommand(std::string("nm -DC --defined-only ") + VORQ_PLUGIN, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_NE(out.find(" T J5DLLFunc\n"), std::string::npos) << out;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        // On a last line without a newline, end is npos; substr then stops at the end of the text
        // and the next statement ends the loop.
        std::string line = out.substr(start, end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        if (line.empty() || line.find("J5DLLFunc") != std::string::npos)
            continue;
        // Section bounds the linker defines in some builds (the sanitized one) are not ours.
        if (line.find(" __bss_start") != std::string::npos || line.find(" _edata") != std::string::npos ||
            line.find(" _end") != std::string::npos)
            continue;
        // Whatever else is exported belongs to the SDK's exported classes and functions.
        bool sdk = false;
        // The names are matched anywhere in the demangled line, so one entry covers a class with
        // its methods and also functions that merely take it as an argument.
        for (const char* name : {"j5_",
                                 "j5sprintf",
                                 "MATRIX3D",
                                 "matrix3d",
                                 "QUAT",
                                 "ANGLEAXIS",
                                 "POINT",
                                 "_point",
                                 "VarObject",
                                 "VarArray",
                                 "AtoW",
                                 "WtoA",
                                 "UTF8toWideString",
                                 "WidetoUTF8String",
                                 "CmpPatternAndName",
                                 "CmpNameExW",
                                 "GetHostAttribute",
                                 "IsHostChildParamId",
                                 "ReportCollectionError",
                                 "EncodeNormal",
                                 "DecodeNormal",
                                 "GetAngleByXY"})
            sdk = sdk || line.find(name) != std::string::npos;
        EXPECT_TRUE(sdk) << line;
    }
}

TEST(LoadResourceStringTest, FindsThePluginModuleThenReadsTheTable) {
    char16_t buffer[260] = {u'~', 0};
    EXPECT_FALSE(LoadResourceString(105, nullptr, 260));
    // Another test in the same process may have loaded the plug-in already, so the failing lookup
    // is checked only when the module is absent.
    if (!GetModuleHandleW(u"vorq.kpx")) {
        // Not loaded yet: nothing to read from.
        EXPECT_FALSE(LoadResourceString(105, buffer, 260));
        EXPECT_EQ(buffer[0], u'~');
    }
    TestHost host;
    ASSERT_TRUE(host.Load(VORQ_PLUGIN));
    EXPECT_TRUE(LoadResourceString(105, buffer, 260));
    EXPECT_EQ(std::u16string(buffer), u"Dimensions");
    EXPECT_EQ(GetPluginModuleHandle(), host.ModuleHandle());
    // String 111 is read as empty yet counts as found, so callers cannot take an empty buffer for
    // a failure.
    EXPECT_TRUE(LoadResourceString(111, buffer, 260));
    EXPECT_EQ(buffer[0], 0);
    // Truncation still succeeds: 5 places hold "Tole" and the terminator.
    EXPECT_TRUE(LoadResourceString(110, buffer, 5));
    EXPECT_EQ(std::u16string(buffer), u"Tole");
}

} // namespace
