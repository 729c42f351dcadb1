// Test-only structure-aware mutation of PRC files: a compressed block inflated, the numbers its readers take
// located by a traced read, one to five of them replaced in place by values that find faults (the bit stream
// spliced where a value's coding changes length), the block deflated again and the file's offsets moved to match.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvPrimitiveTrace.h"
#include "support/PrcFileBlocks.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// One block of a file with the numbers a standalone read of it took, in reading order.
struct PrcTracedBlock {
    PrcBlock block;
    std::vector<std::uint8_t> inflated;
    KvPrimitiveTrace trace;
    bool read = false; // the section read to its end
};

// The block inflated and read with a trace (sections after the globals with the globals' schema); false when it
// does not inflate. A read that fails part way keeps the numbers read before the failure.
bool TracePrcBlock(const PrcFileBlocks& file, const PrcBlock& block, PrcTracedBlock& out);
// The same for inflated bits of a section read as the given authoring version, without a schema.
KvPrimitiveTrace TracePrcSection(PrcBlockKind kind, const std::vector<std::uint8_t>& bits, std::uint32_t version);

// A number replaced: the trace record and the new value (the bits of a double, the value of an integer, sign
// extended for an Integer, the field value of a bit field).
struct PrcValueChange {
    std::size_t record = 0;
    std::uint64_t value = 0;
};

// The bits with each changed number written anew at its place (records of the trace; at most one change per
// record, in any order); the last byte padded with zero bits.
std::vector<std::uint8_t> SplicePrimitives(const std::vector<std::uint8_t>& bits, const KvPrimitiveTrace& trace,
                                           std::vector<PrcValueChange> changes);
// The file with the changes made in the block: inflated, spliced, deflated, offsets moved.
std::vector<std::uint8_t> ChangePrcBlock(const PrcFileBlocks& file, const PrcTracedBlock& block,
                                         const std::vector<PrcValueChange>& changes, int level = 6);

// The index of the n-th (from 0) record of the kind after record `after` (or from the start for after = npos)
// whose value passes the test; npos when there is none.
template <class Test>
std::size_t FindPrimitive(const KvPrimitiveTrace& trace, KvPrimitiveKind kind, std::size_t after, std::size_t n,
                          Test&& test) {
    for (std::size_t i = after == std::size_t(-1) ? 0 : after + 1; i < trace.size(); ++i)
        if (trace[i].kind == kind && test(trace[i]) && n-- == 0)
            return i;
    return std::size_t(-1);
}

// The bits of a double, and a double from its bits.
std::uint64_t DoubleBits(double value);
double BitsDouble(std::uint64_t bits);

// A mutation made, as the campaign and the fuzzers report it.
struct PrcMutation {
    PrcBlockKind block = PrcBlockKind::Globals;
    std::size_t record = 0;
    KvPrimitiveRecord before;
    std::uint64_t after = 0;
};
// "geometry #812 double @40321: 0.5 -> 1e+300".
std::string DescribeMutation(const PrcMutation& mutation);

class PrcMutator {
public:
    explicit PrcMutator(std::uint64_t seed) : m_random(seed) {}

    // A value that finds faults for a number of the kind: for doubles 0, +-1, +-1e300, NaN, +-inf, +-1e12, tiny
    // ones, the sign flipped, an ulp up or down, scaled by 1e9; for integers 0, -1, huge ones, one off; for bit
    // fields 0, all ones, one off, the top bit flipped.
    std::uint64_t PickValue(const KvPrimitiveRecord& record);

    // One to five numbers of the traced block changed (recorded in `made`); false when the block holds none.
    bool MutateBlock(const PrcTracedBlock& block, std::vector<PrcValueChange>& changes, std::vector<PrcMutation>& made);
    // A mutant of the whole file, in a block picked among those whose kind the mask holds (bit 1 << kind) and
    // that hold numbers, by the square root of their count; false when the file does not parse or no block
    // qualifies.
    bool MutateFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& out,
                    std::vector<PrcMutation>& made, unsigned kindMask = 0x3F);
    // A mutant of inflated section bits (read as the version); false when the read takes no number.
    bool MutateSection(PrcBlockKind kind, const std::vector<std::uint8_t>& bits, std::uint32_t version,
                       std::vector<std::uint8_t>& out, std::vector<PrcMutation>& made);

    std::mt19937_64& Random() { return m_random; }

private:
    std::mt19937_64 m_random;
};
