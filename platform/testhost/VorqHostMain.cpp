// vorq-host: loads vorq.kpx like the host runtime, registers it and imports PRC files, printing what it received.
#include "platform/testhost/TestHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The exit codes listed here are the ones main returns, so a change to either has to be made in
// both. The full text appears only when no command is given; other command line mistakes get one
// line from BadArgument.
const char kUsage[] = "usage: vorq-host info [--plugin PATH]\n"
                      "       vorq-host import FILE... [--dump tree|full] [--calls] [--obj DIR] [--plugin PATH]\n"
                      "                        [--throw-after N] [--short-after N] [--refuse KIND:SLOT]...\n"
                      "                        [--memory-mb N]\n"
                      "KIND is context, node, mesh, sprite, material, stream: that object refuses the slot\n"
                      "N is the plug-in's memory ceiling for each import in megabytes\n"
                      "exit: 0 every file imported, 1 usage, bad option or unreadable file, 2 no importer took a\n"
                      "      file, 3 the plug-in cannot be loaded, 4 an import failed (the callback answered failure,\n"
                      "      the plug-in logged an error or notified a file of a newer format)\n";

// The plug-in is looked for beside the running program, not in the current directory:
// /opt/t/vorq-host gives /opt/t/vorq.kpx.
std::string DefaultPluginPath() {
    char self[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for the one
    // added below.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "vorq.kpx";
    self[n] = 0;
    std::string path(self);
    size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/vorq.kpx";
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // Only the last extension goes: a/part.v2.prc gives part.v2. A name whose only dot comes
    // first, such as .prc, is kept whole, so the result doesn't become empty.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int Usage() {
    std::fputs(kUsage, stderr);
    return 1;
}

// A bad command line is named in one line, without the whole usage.
int BadArgument(const std::string& text) {
    std::fprintf(stderr, "vorq-host: %s (vorq-host without arguments lists the options)\n", text.c_str());
    return 1;
}

// A count given in decimal digits only, within 64 bits.
bool ParseCount(const std::string& text, std::uint64_t& value) {
    // The largest 64-bit value has 20 digits, so longer texts are refused at once; leading zeros
    // count towards the length.
    if (text.empty() || text.size() > 20)
        return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, because unsigned arithmetic would wrap silently. With v =
        // 1844674407370955161, a digit 5 passes and gives exactly UINT64_MAX, while a digit 6
        // lowers the limit to 1844674407370955160 and is refused.
        if (v > (UINT64_MAX - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    // Written only on success, so a refused text leaves the caller's value as it was.
    value = v;
    return true;
}

// An import failed when the callback answered anything but 0, the plug-in logged an error (level 1) or it notified
// the host of a file of a newer format (131), which it did not load.
bool ImportFailed(const TestHost::ImportResult& result) {
    if (result.answer != 0)
        return true;
    if (result.scene && result.scene->context) {
        for (int code : result.scene->context->NotifyCodes())
            if (code == 131)
                return true;
    }
    // Log lines have the form "level: text", so the colon in the compared prefix keeps a level
    // such as 11 from counting as level 1.
    for (const std::string& line : result.log)
        if (line.compare(0, 3, "1: ") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
    std::string plugin = DefaultPluginPath();
    std::vector<std::string> files;
    TestHost::DumpDetail detail = TestHost::DumpDetail::Tree;
    bool calls = false;
    std::string objDir;
    TestHost::ImportOptions options;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // An option that takes a value must be listed here as well as handled below; otherwise it
        // gets an empty value and its argument is read as the next option or file.
        const bool takesValue = a == "--plugin" || a == "--dump" || a == "--obj" || a == "--throw-after" ||
                                a == "--short-after" || a == "--memory-mb" || a == "--refuse";
        if (takesValue && i + 1 >= argc)
            return BadArgument(a + " needs a value");
        const std::string value = takesValue ? argv[++i] : std::string();
        if (a == "--plugin") {
            plugin = value;
        } else if (a == "--dump") {
            if (value == "tree")
                detail = TestHost::DumpDetail::Tree;
            else if (value == "full")
                detail = TestHost::DumpDetail::Full;
            else
                return BadArgument("bad value for --dump: " + value + " (tree or full)");
        } else if (a == "--calls") {
            calls = true;
        } else if (a == "--obj") {
            objDir = value;
        } else if (a == "--throw-after" || a == "--short-after" || a == "--memory-mb") {
            std::uint64_t n = 0;
            if (!ParseCount(value, n))
                return BadArgument("bad value for " + a + ": " + value);
            // Zero is refused for the memory ceiling alone; the two stream limits accept it.
            if (a == "--memory-mb" && n == 0)
                return BadArgument("bad value for --memory-mb: " + value + " (at least 1)");
            (a == "--throw-after"   ? options.throwAfter
             : a == "--short-after" ? options.shortAfter
                                    : options.memoryCeilingMb) = n;
        } else if (a == "--refuse") {
            size_t colon = value.find(':');
            std::uint64_t slot = 0;
            // The upper bound on the slot also keeps the later cast to int in range.
            if (colon == std::string::npos || colon == 0 || !ParseCount(value.substr(colon + 1), slot) || slot > 100000)
                return BadArgument("bad value for --refuse: " + value + " (KIND:SLOT)");
            // Repeated options add up: mesh:25 and mesh:95 leave both slots in the set for mesh.
            options.refused[value.substr(0, colon)].insert(static_cast<int>(slot));
        } else if (a.compare(0, 1, "-") == 0 && a.size() > 1) {
            return BadArgument("unknown option " + a);
        } else {
            // A lone "-" also lands here and is taken as a file name.
            files.push_back(a);
        }
    }
    if (command != "info" && command != "import")
        return BadArgument("unknown command " + command);
    if (command == "info" && !files.empty())
        return BadArgument("info takes no file");
    if (command == "import" && files.empty())
        return BadArgument("import needs a file");

    // Standard output carries the scene text alone: what the plug-in's printers write to standard output goes to
    // standard error.
    std::fflush(stdout);
    // The original output is duplicated before descriptor 1 is pointed at standard error; in the
    // other order the scene text would have nowhere to go.
    int sceneFd = dup(STDOUT_FILENO);
    FILE* scene = sceneFd >= 0 ? fdopen(sceneFd, "w") : nullptr;
    if (!scene || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fputs("vorq-host: cannot set up the output\n", stderr);
        return 1;
    }

    // Created after the redirection, so whatever the plug-in prints while loading is kept out of
    // the scene text too.
    TestHost host;
    std::string error;
    if (!host.Load(plugin, &error)) {
        std::fprintf(stderr, "vorq-host: cannot load the plug-in %s: %s\n", plugin.c_str(), error.c_str());
        return 3;
    }
    if (command == "info") {
        std::fputs(host.Info().c_str(), scene);
        std::fclose(scene);
        return 0;
    }
    // The registry travels as a plain integer, so it is converted to its j5_REGISTRY base first:
    // the receiver can't adjust the address itself. The info command returns before this call.
    host.Call(0x1001, reinterpret_cast<std::uint64_t>(static_cast<j5_REGISTRY*>(&host.Registry())),
              reinterpret_cast<std::uint64_t>(host.ModuleHandle()));
    int rc = 0;
    for (const std::string& file : files) {
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(file, bytes)) {
            std::fprintf(stderr, "vorq-host: cannot read %s\n", file.c_str());
            // The first failure decides the exit code and later files are still tried: an
            // unreadable file followed by a failed import ends with 1, not 4.
            rc = rc ? rc : 1;
            continue;
        }
        TestHost::ImportResult result = host.Import(bytes, file, options);
        if (files.size() > 1)
            std::fprintf(scene, "file %s\n", file.c_str());
        if (!result.matched) {
            std::fprintf(stderr, "vorq-host: no importer takes %s\n", file.c_str());
            rc = rc ? rc : 2;
            continue;
        }
        // Dumped before the result is judged, so a failed import still shows what the host
        // received.
        std::fputs(TestHost::Dump(result, detail, calls).c_str(), scene);
        if (ImportFailed(result))
            rc = rc ? rc : 4;
        if (!objDir.empty() && !TestHost::WriteObj(result, objDir, BaseName(file))) {
            std::fprintf(stderr, "vorq-host: cannot write the OBJ of %s into %s\n", file.c_str(), objDir.c_str());
            rc = rc ? rc : 1;
        }
    }
    std::fflush(stdout);
    std::fclose(scene);
    return rc;
}
