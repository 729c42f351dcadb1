// Imports a file of many small compressed meshes under attributed items (made by the test writer: 1,200 poly-B-rep
// items, each with a keyed and a titled attribute of three texts, each waiting for its own compressed tessellation
// of a curved grid of 18 to 98 triangles), beside inflating the file's sections alone, in one run. It prints the
// whole-process import (the test host started on the file, process start included; best of seven), the import in
// this process, the inflate of the sections in a whole process of this program and in this one (each best of
// seven), and their ratios. Times are CPU times (a whole process's: the children's user and system time).
//   bench_small_meshes [items] [--plugin=vorq.kpx] [--host=vorq-host]  (another build's, to compare)
#include "CpuClock.h"
#include "PrcSectionInflate.h"
#include "platform/testhost/TestHost.h"
#include "tests/support/PrcSceneFile.h"
#include "tests/support/PrcTreeStreams.h"
#include "tests/support/QZTessTestEncoder.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The CPU time in seconds of the children this process waited for (user and system), beside CpuNow's own.
double ChildrenCpuNow() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// n x n squares of a gently curved sheet, its corner normals the sheet's own; the phase moves the waves.
QZTestMesh CurvedGrid(std::uint32_t n, double phase) {
    QZTestMesh mesh = MakeQZTestGrid(n);
    const double k = 0.7;
    for (auto& p : mesh.points)
        p[2] = 0.3 * std::sin(k * p[0] + phase) * std::cos(k * p[1]);
    for (QZTestMesh::Triangle& t : mesh.triangles)
        for (int j = 0; j < 3; ++j) {
            const auto& p = mesh.points[t.v[j]];
            const double dx = 0.3 * k * std::cos(k * p[0] + phase) * std::cos(k * p[1]);
            const double dy = -0.3 * k * std::sin(k * p[0] + phase) * std::sin(k * p[1]);
            const double length = std::sqrt(dx * dx + dy * dy + 1.0);
            t.normal[j] = {-dx / length, -dy / length, 1.0 / length};
        }
    return mesh;
}

// The item's attributes: one with a keyed title and none of its own, one titled "Properties" with three texts.
void WriteItemAttributes(PrcTestWriter& w, std::uint32_t index) {
    w.WriteUnsignedInteger(2);
    w.WriteUnsignedInteger(201);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(12);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(201);
    w.WriteBoolean(false);
    w.WriteString("Properties");
    w.WriteUnsignedInteger(3);
    const std::string values[3] = {"part-" + std::to_string(index), "steel", "revision " + std::to_string(index % 7)};
    const char* titles[3] = {"Part Number", "Material", "Revision"};
    for (int e = 0; e < 3; ++e) {
        w.WriteBoolean(false);
        w.WriteString(titles[e]);
        w.WriteInteger(4);
        w.WriteString(values[e]);
    }
}

// A poly-B-rep item (237) with attributes, waiting for tessellation index + 1.
void WriteAttributedPolyBrepItem(PrcTestWriter& w, std::uint32_t index) {
    w.WriteUnsignedInteger(237);
    WriteItemAttributes(w, index);
    w.WriteName("mesh " + std::to_string(index));
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(100 + index);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteCharacter(1);
    w.WriteCharacter(0);
    w.WriteUnsignedInteger(0);         // no coordinate system
    w.WriteUnsignedInteger(index + 1); // the tessellation
    w.WriteBoolean(false);
    WriteNoUserData(w);
}

std::vector<std::uint8_t> SmallMeshesFile(std::uint32_t count) {
    PrcTestScene scene;
    QZTestEncodeOptions options;
    options.tolerance = 1e-3;
    options.singleNormal.assign(1, false);
    for (std::uint32_t i = 0; i < count; ++i) {
        scene.items.push_back([i](PrcTestWriter& w) { WriteAttributedPolyBrepItem(w, i); });
        const QZTestHeader header = EncodeQZTess(CurvedGrid(3 + i % 5, 0.01 * (i % 97)), options).header;
        scene.tessellations.push_back([header](PrcTestWriter& w) {
            w.WriteUnsignedInteger(173);
            WriteQZTessHeader(w, header);
        });
    }
    return BuildPrcSceneFile(scene);
}

} // namespace

// --inflate-of=FILE: this process only reads FILE and inflates its sections, the whole-process peer of the import.
int InflateFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return 1;
    return InflatePrcSections(bytes) != 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]).rfind("--inflate-of=", 0) == 0)
        return InflateFile(std::string(argv[1]).substr(13));
    std::uint32_t count = 1200;
    std::string plugin = VORQ_PLUGIN, hostProgram = VORQ_HOST;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--plugin=", 0) == 0)
            plugin = a.substr(9);
        else if (a.rfind("--host=", 0) == 0)
            hostProgram = a.substr(7);
        else
            count = std::uint32_t(std::max(1, std::atoi(a.c_str())));
    }
    const std::vector<std::uint8_t> bytes = SmallMeshesFile(count);
    const std::string path = "/tmp/vorq-bench-small-meshes-" + std::to_string(getpid()) + ".prc";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out)
        std::fclose(out);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    TestHost host;
    std::string error;
    if (!host.Open(plugin, &error)) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
        return 1;
    }
    const std::string command = "'" + hostProgram + "' import '" + path + "' --dump none >/dev/null 2>&1";
    char self[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string inflateCommand =
        "'" + (selfLength > 0 ? std::string(self, std::size_t(selfLength)) : std::string(argv[0])) +
        "' '--inflate-of=" + path + "'";
    const int rounds = 7; // best of seven: a shared machine slows single rounds
    double process = 1e30, import = 1e30, inflate = 1e30, inflateProcess = 1e30;
    std::size_t meshes = 0;
    std::uint64_t inflated = 0;
    int status = 0;
    for (int r = 0; r < rounds; ++r) {
        double t = ChildrenCpuNow();
        status = std::system(command.c_str());
        process = std::min(process, ChildrenCpuNow() - t);
        t = ChildrenCpuNow();
        if (std::system(inflateCommand.c_str()) != 0)
            status = -1;
        inflateProcess = std::min(inflateProcess, ChildrenCpuNow() - t);
        std::vector<std::uint8_t> file(bytes);
        t = CpuNow();
        TestHost::ImportResult result = host.Import(std::move(file), "small-meshes.prc");
        import = std::min(import, CpuNow() - t);
        meshes = result.scene ? result.scene->meshes.size() : 0;
        t = CpuNow();
        inflated = InflatePrcSections(bytes);
        inflate = std::min(inflate, CpuNow() - t);
    }
    std::remove(path.c_str());
    std::printf("%u items, %zu file bytes, %llu inflated bytes, %zu meshes, host exit %d\n", count, bytes.size(),
                static_cast<unsigned long long>(inflated), meshes, status);
    std::printf("import: whole process %8.4f s, in process %8.4f s; inflate alone: whole process %8.4f s, in process "
                "%8.4f s\n",
                process, import, inflateProcess, inflate);
    std::printf("ratios: whole process %6.2f, in process %6.2f, whole-process import over in-process inflate %6.2f\n",
                process / inflateProcess, import / inflate, process / inflate);
    return 0;
}
