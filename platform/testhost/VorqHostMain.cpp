// vorq-host: loads vorq.kpx like the host runtime, registers it and imports PRC files, printing what it received.
#include "platform/testhost/TestHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: vorq-host info [--plugin PATH]\n"
                      "       vorq-host import FILE... [--dump tree|full] [--calls] [--obj DIR] [--plugin PATH]\n"
                      "                        [--throw-after N] [--short-after N] [--refuse KIND:SLOT]...\n"
                      "KIND is context, node, mesh, sprite, material, stream: that object refuses the slot\n"
                      "exit: 0 after the import call, 1 usage or unreadable file, 2 no importer took a file,\n"
                      "      3 the plug-in cannot be loaded\n";

std::string DefaultPluginPath() {
    char self[4096];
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
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int Usage() {
    std::fputs(kUsage, stderr);
    return 1;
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
        bool hasValue = i + 1 < argc;
        if (a == "--plugin" && hasValue) {
            plugin = argv[++i];
        } else if (a == "--dump" && hasValue) {
            std::string d = argv[++i];
            if (d == "tree")
                detail = TestHost::DumpDetail::Tree;
            else if (d == "full")
                detail = TestHost::DumpDetail::Full;
            else
                return Usage();
        } else if (a == "--calls") {
            calls = true;
        } else if (a == "--obj" && hasValue) {
            objDir = argv[++i];
        } else if (a == "--throw-after" && hasValue) {
            options.throwAfter = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--short-after" && hasValue) {
            options.shortAfter = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--refuse" && hasValue) {
            std::string r = argv[++i];
            size_t colon = r.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == r.size())
                return Usage();
            options.refused[r.substr(0, colon)].insert(std::atoi(r.c_str() + colon + 1));
        } else if (a.compare(0, 2, "--") == 0) {
            return Usage();
        } else {
            files.push_back(a);
        }
    }
    if (command != "info" && command != "import")
        return Usage();
    if ((command == "info") != files.empty())
        return Usage();

    // Standard output carries the scene text alone: what the plug-in's printers write to standard output goes to
    // standard error.
    std::fflush(stdout);
    int sceneFd = dup(STDOUT_FILENO);
    FILE* scene = sceneFd >= 0 ? fdopen(sceneFd, "w") : nullptr;
    if (!scene || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fputs("vorq-host: cannot set up the output\n", stderr);
        return 1;
    }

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
    host.Call(0x1001, reinterpret_cast<std::uint64_t>(static_cast<j5_REGISTRY*>(&host.Registry())),
              reinterpret_cast<std::uint64_t>(host.ModuleHandle()));
    int rc = 0;
    for (const std::string& file : files) {
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(file, bytes)) {
            std::fprintf(stderr, "vorq-host: cannot read %s\n", file.c_str());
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
        std::fputs(TestHost::Dump(result, detail, calls).c_str(), scene);
        if (!objDir.empty() && !TestHost::WriteObj(result, objDir, BaseName(file))) {
            std::fprintf(stderr, "vorq-host: cannot write the OBJ of %s into %s\n", file.c_str(), objDir.c_str());
            rc = rc ? rc : 1;
        }
    }
    std::fflush(stdout);
    std::fclose(scene);
    return rc;
}
