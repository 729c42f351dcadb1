// Structure-aware mutants of PRC files for the mutation campaign, and the numbers a block's readers take.
//   vorq-mutate trace FILE BLOCK        one line per number: index, kind, first bit, bits, value
//   vorq-mutate set FILE BLOCK INDEX VALUE OUT
//                                       the file with number INDEX of the block replaced (a double, or an
//                                       integer or bit field in decimal), written to OUT
//   vorq-mutate make --count N --seed S --out DIR [--blocks BLOCK,...] FILE...
//                                       N mutants (mutant-000000.prc ...) spread over the files in turn, in the
//                                       blocks named (default all), and DIR/mutants.tsv: name, source file, the
//                                       changes made
// BLOCK is globals, tree, tessellation, geometry, extra, model.
#include "support/PrcMutator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs one of three commands over PRC files read whole into memory. Trace and set both parse the
// file, find one block and trace its numbers, so the index that trace prints is the one set takes.
// Make instead hands whole files to a single seeded mutator and logs each result. A file that
// cannot be opened comes back as an empty vector, which make tests for itself and the other two
// leave to the parse. Bad usage exits with 1, and a block that cannot be read with 2.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The position in the list is cast to the kind, so the names must stay in the order of
// PrcBlockKind: geometry is entry 3. On false, kind is left unset and must not be used.
bool BlockKind(const std::string& name, PrcBlockKind& kind) {
    const char* names[] = {"globals", "tree", "tessellation", "geometry", "extra", "model"};
    for (int i = 0; i < 6; ++i)
        if (name == names[i]) {
            kind = static_cast<PrcBlockKind>(i);
            return true;
        }
    return false;
}

int Usage() {
    std::fprintf(stderr, "usage: vorq-mutate trace FILE BLOCK\n"
                         "       vorq-mutate set FILE BLOCK INDEX VALUE OUT\n"
                         "       vorq-mutate make --count N --seed S --out DIR [--blocks BLOCK,...] FILE...\n"
                         "BLOCK is globals, tree, tessellation, geometry, extra or model\n");
    return 1;
}

int Trace(const std::string& path, const std::string& blockName) {
    PrcFileBlocks file;
    PrcBlockKind kind;
    if (!BlockKind(blockName, kind))
        return Usage();
    if (!file.Parse(ReadFile(path)) || !file.Find(kind)) {
        std::fprintf(stderr, "vorq-mutate: %s has no %s block\n", path.c_str(), blockName.c_str());
        return 2;
    }
    PrcTracedBlock traced;
    if (!TracePrcBlock(file, *file.Find(kind), traced)) {
        std::fprintf(stderr, "vorq-mutate: the %s block does not inflate\n", blockName.c_str());
        return 2;
    }
    for (std::size_t i = 0; i < traced.trace.size(); ++i) {
        // The fourth field is the new value; giving the number's own value describes it unchanged,
        // in the same form that set and make print.
        PrcMutation m{kind, i, traced.trace[i], traced.trace[i].value};
        std::printf("%zu %u %s\n", i, traced.trace[i].length, DescribeMutation(m).c_str());
    }
    // The end of the last number is its start plus its length: start 120 and length 8 give 128.
    // Set against the block's inflated size in bits, it shows how far the trace got.
    const std::uint64_t reached = traced.trace.empty() ? 0 : traced.trace.back().start + traced.trace.back().length;
    std::printf("%zu numbers up to bit %llu of %zu\n", traced.trace.size(), static_cast<unsigned long long>(reached),
                traced.inflated.size() * 8);
    return 0;
}

int Set(const std::string& path, const std::string& blockName, const std::string& index, const std::string& value,
        const std::string& outPath) {
    PrcFileBlocks file;
    PrcBlockKind kind;
    if (!BlockKind(blockName, kind))
        return Usage();
    PrcTracedBlock traced;
    if (!file.Parse(ReadFile(path)) || !file.Find(kind) || !TracePrcBlock(file, *file.Find(kind), traced)) {
        std::fprintf(stderr, "vorq-mutate: %s has no %s block to read\n", path.c_str(), blockName.c_str());
        return 2;
    }
    const std::size_t record = std::strtoull(index.c_str(), nullptr, 10);
    // Indices run from 0, so with 5 numbers the last one accepted is 4.
    if (record >= traced.trace.size()) {
        std::fprintf(stderr, "vorq-mutate: the block holds %zu numbers\n", traced.trace.size());
        return 2;
    }
    // The traced kind, not the form of the text, decides how the value is parsed. Integers are
    // read as signed and then cast, so -1 becomes 64 set bits.
    const bool isDouble = traced.trace[record].kind == KvPrimitiveKind::Double;
    const std::uint64_t bits = isDouble ? DoubleBits(std::strtod(value.c_str(), nullptr))
                                        : static_cast<std::uint64_t>(std::strtoll(value.c_str(), nullptr, 10));
    const std::vector<std::uint8_t> mutant = ChangePrcBlock(file, traced, {{record, bits}});
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mutant.data()), static_cast<std::streamsize>(mutant.size()));
    std::printf("%s\n", DescribeMutation({kind, record, traced.trace[record], bits}).c_str());
    return out.good() ? 0 : 1;
}

// The arguments arrive without the program and command names, so the scan starts at 0. Whatever is
// not a recognised option is taken as a source file.
int Make(int argc, char** argv) {
    long count = 0;
    unsigned long long seed = 1;
    std::string out;
    // One bit for each of the six block kinds, all set by default.
    unsigned mask = 0x3F;
    std::vector<std::string> files;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--count" && i + 1 < argc)
            count = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--blocks" && i + 1 < argc) {
            // Named blocks replace the default instead of adding to it.
            mask = 0;
            std::string list = argv[++i];
            // For "tree,model" the first pass takes 0 to 4 and moves to 5; the second finds no
            // comma, is clamped to the length 10 and moves to 11, which ends the loop. An empty
            // name, as after a trailing comma, matches no block and gives the usage text.
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                PrcBlockKind kind;
                if (!BlockKind(list.substr(at, comma - at), kind))
                    return Usage();
                mask |= 1u << static_cast<unsigned>(kind);
                at = comma + 1;
            }
        } else
            files.push_back(arg);
    }
    if (count <= 0 || out.empty() || files.empty())
        return Usage();
    // All sources are read before anything is written, so an unreadable or empty one stops the run
    // without output.
    std::vector<std::vector<std::uint8_t>> sources;
    for (const std::string& f : files) {
        sources.push_back(ReadFile(f));
        if (sources.back().empty()) {
            std::fprintf(stderr, "vorq-mutate: cannot read %s\n", f.c_str());
            return 1;
        }
    }
    PrcMutator mutator(seed);
    // The directory must already exist, as fopen does not create it; an earlier list there is
    // overwritten.
    std::FILE* list = std::fopen((out + "/mutants.tsv").c_str(), "w");
    if (!list) {
        std::fprintf(stderr, "vorq-mutate: cannot write in %s\n", out.c_str());
        return 1;
    }
    long made = 0;
    // Failed attempts are retried, but the total is bounded: a count of 10 allows at most 40
    // attempts.
    for (long attempt = 0; made < count && attempt < 4 * count; ++attempt) {
        // The turn follows attempts, not mutants made, so a file that yields none cannot hold up
        // the others. With 3 files, attempt 5 uses source 2.
        const std::size_t source = static_cast<std::size_t>(attempt % static_cast<long>(sources.size()));
        std::vector<std::uint8_t> mutant;
        std::vector<PrcMutation> changes;
        // A failed attempt takes no number, so the mutant names run without gaps.
        if (!mutator.MutateFile(sources[source], mutant, changes, mask))
            continue;
        char name[64];
        std::snprintf(name, sizeof name, "mutant-%06ld.prc", made);
        std::ofstream file(out + "/" + name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(mutant.data()), static_cast<std::streamsize>(mutant.size()));
        std::string what;
        for (const PrcMutation& m : changes)
            what += (what.empty() ? "" : "; ") + DescribeMutation(m);
        std::fprintf(list, "%s\t%s\t%s\n", name, files[source].c_str(), what.c_str());
        ++made;
    }
    std::fclose(list);
    std::printf("%ld mutants in %s\n", made, out.c_str());
    // A shortfall exits with 2; the mutants made so far stay on disk and in the list.
    return made == count ? 0 : 2;
}

} // namespace

// The least argc counts the program and command names too: trace needs 4 for its two operands, set
// 7 for its five. Make needs only 2, because it checks its own options.
int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "trace") == 0)
        return Trace(argv[2], argv[3]);
    if (argc >= 7 && std::strcmp(argv[1], "set") == 0)
        return Set(argv[2], argv[3], argv[4], argv[5], argv[6]);
    if (argc >= 2 && std::strcmp(argv[1], "make") == 0)
        return Make(argc - 2, argv + 2);
    return Usage();
}
