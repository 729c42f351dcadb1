// Imports the two large tessellated corpus files through the plug-in in the test host and, in the same run,
// inflates the same files' compressed sections alone (found through the header's section table); prints both
// times, their ratio and the import's peak memory against the inflated bytes (the peak resident size of a fresh
// process importing the file once, minus its resident size before the import). Times are the process's CPU time.
#include "CpuClock.h"
#include "PrcSectionInflate.h"
#include "platform/testhost/TestHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1.
long StatusKb(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            kb = std::strtol(line + length + 1, nullptr, 10);
    std::fclose(status);
    return kb;
}

// The bytes the import adds to the resident size at its peak, measured in a fresh process (this program run
// again with --peak-of) that loads the plug-in, reads the file and imports it once: a child forked from here would
// inherit the allocator state of the timed rounds (its raised mmap threshold, its free lists); -1 when it cannot
// be measured.
long long PeakImportBytes(const std::string& self, const std::string& plugin, const std::string& path) {
    const std::string command = "'" + self + "' '--plugin=" + plugin + "' '--peak-of=" + path + "'";
    std::FILE* child = popen(command.c_str(), "r");
    if (!child)
        return -1;
    long long added = -1;
    if (std::fscanf(child, "%lld", &added) != 1)
        added = -1;
    return pclose(child) == 0 ? added : -1;
}

// --peak-of=FILE: this process only loads the plug-in, reads FILE and imports it once; prints the bytes the
// import added to the resident size at its peak.
int FreshProcessPeak(const std::string& plugin, const std::string& path) {
    TestHost host;
    std::string error;
    if (!host.Open(plugin, &error))
        return 1;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return 1;
    const long before = StatusKb("VmRSS");
    TestHost::ImportResult result = host.Import(std::move(bytes), path.c_str());
    const long peak = StatusKb("VmHWM");
    std::printf("%lld\n", (static_cast<long long>(peak) - before) * 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string corpus = std::getenv("VORQ_LARGE_CORPUS") ? std::getenv("VORQ_LARGE_CORPUS") : "";
    std::string plugin = VORQ_PLUGIN;
    std::string peakOf;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--corpus=", 0) == 0)
            corpus = a.substr(9);
        else if (a.rfind("--plugin=", 0) == 0)
            plugin = a.substr(9);
        else if (a.rfind("--peak-of=", 0) == 0)
            peakOf = a.substr(10);
    }
    if (!peakOf.empty())
        return FreshProcessPeak(plugin, peakOf);
    char selfPath[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    const std::string self = selfLength > 0 ? std::string(selfPath, static_cast<std::size_t>(selfLength)) : argv[0];
    if (corpus.empty()) {
        std::fprintf(stderr, "usage: bench_host_import --corpus=FOLDER (or VORQ_LARGE_CORPUS)\n");
        return 1;
    }
    TestHost host;
    std::string error;
    if (!host.Open(plugin, &error)) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
        return 1;
    }
    for (const char* name : {"asy_large_mesh.prc", "mgl_large_surface.prc"}) {
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(corpus + "/" + name, bytes)) {
            std::fprintf(stderr, "%s: not found\n", name);
            continue;
        }
        const int rounds = 7; // best of seven: a shared machine slows single rounds
        double import = 1e30, inflate = 1e30;
        std::size_t meshes = 0;
        std::uint64_t inflated = 0;
        for (int r = 0; r < rounds; ++r) {
            // The host's stream takes the file's bytes: they are copied before the clock starts, as a reader of
            // the file would hand them over.
            std::vector<std::uint8_t> file(bytes);
            double t = CpuNow();
            TestHost::ImportResult result = host.Import(std::move(file), name);
            import = std::min(import, Seconds(t));
            meshes = result.scene ? result.scene->meshes.size() : 0;
            t = CpuNow();
            inflated = InflatePrcSections(bytes);
            inflate = std::min(inflate, Seconds(t));
        }
        const long long peak = PeakImportBytes(self, plugin, corpus + "/" + name);
        std::printf("%-24s import %8.3f s (%zu meshes)  inflate alone %8.3f s (%llu bytes)  ratio %5.2f  "
                    "peak %7.1f MiB = %4.2f x inflated\n",
                    name, import, meshes, inflate, static_cast<unsigned long long>(inflated), import / inflate,
                    peak / 1048576.0, inflated ? double(peak) / double(inflated) : 0.0);
    }
    return 0;
}
