#include "support/PrcMutator.h"

#include "support/PrcSectionReader.h"
#include "support/PrcTestWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

std::uint64_t DoubleBits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double BitsDouble(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace {

KvPrimitiveTrace TraceOn(PrcBlockKind kind, const std::vector<std::uint8_t>& bits, std::uint32_t version,
                         const std::vector<std::uint8_t>* globals, bool* read = nullptr) {
    KvPrimitiveTrace trace;
    PrcSectionReader in(bits.data(), bits.size(), version);
    if (globals && !globals->empty())
        in.ReadSchemaFrom(globals->data(), globals->size());
    in.GetReader().SetPrimitiveTrace(&trace);
    const bool ok = in.Read(kind);
    if (read)
        *read = ok;
    in.GetReader().SetPrimitiveTrace(nullptr);
    return trace;
}

// Bits appended most significant first.
class BitSink {
public:
    void Append(const std::vector<std::uint8_t>& from, std::uint64_t start, std::uint64_t count) {
        for (std::uint64_t i = start; i < start + count; ++i)
            Bit((from[i >> 3] >> (7 - (i & 7))) & 1);
    }
    void Bit(unsigned bit) {
        if ((m_bits & 7) == 0)
            m_bytes.push_back(0);
        if (bit)
            m_bytes.back() |= static_cast<std::uint8_t>(0x80u >> (m_bits & 7));
        ++m_bits;
    }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_bits = 0;
};

// The coding of a value of the record's kind: its bytes and its length in bits.
std::vector<std::uint8_t> Encode(const KvPrimitiveRecord& record, std::uint64_t value, std::uint64_t& bits) {
    PrcTestWriter w;
    switch (record.kind) {
    case KvPrimitiveKind::UnsignedInteger:
        w.WriteUnsignedInteger(static_cast<std::uint32_t>(value));
        break;
    case KvPrimitiveKind::Integer:
        w.WriteInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        break;
    case KvPrimitiveKind::Double:
        w.WriteDoubleBits(value);
        break;
    case KvPrimitiveKind::BitField:
        w.WriteBits(static_cast<std::uint32_t>(value), record.length);
        break;
    }
    bits = w.GetBitCount();
    return w.Finish();
}

const char* KindName(KvPrimitiveKind kind) {
    switch (kind) {
    case KvPrimitiveKind::UnsignedInteger:
        return "unsigned";
    case KvPrimitiveKind::Integer:
        return "integer";
    case KvPrimitiveKind::Double:
        return "double";
    case KvPrimitiveKind::BitField:
        return "bits";
    }
    return "?";
}

std::string ValueText(KvPrimitiveKind kind, std::uint64_t value) {
    char text[64];
    if (kind == KvPrimitiveKind::Double)
        std::snprintf(text, sizeof text, "%.17g", BitsDouble(value));
    else if (kind == KvPrimitiveKind::Integer)
        std::snprintf(text, sizeof text, "%d", static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    else
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

KvPrimitiveTrace TracePrcSection(PrcBlockKind kind, const std::vector<std::uint8_t>& bits, std::uint32_t version) {
    return TraceOn(kind, bits, version, nullptr);
}

bool TracePrcBlock(const PrcFileBlocks& file, const PrcBlock& block, PrcTracedBlock& out) {
    out.block = block;
    out.trace.clear();
    out.read = false;
    if (!file.Inflate(block, out.inflated))
        return false;
    std::vector<std::uint8_t> globals;
    if (block.kind != PrcBlockKind::Globals && block.kind != PrcBlockKind::ModelFile) {
        for (const PrcBlock& other : file.GetBlocks())
            if (other.kind == PrcBlockKind::Globals && other.structure == block.structure &&
                !file.Inflate(other, globals))
                globals.clear();
    }
    out.trace = TraceOn(block.kind, out.inflated, file.GetAuthoringVersion(), &globals, &out.read);
    return true;
}

std::vector<std::uint8_t> SplicePrimitives(const std::vector<std::uint8_t>& bits, const KvPrimitiveTrace& trace,
                                           std::vector<PrcValueChange> changes) {
    std::sort(changes.begin(), changes.end(), [&trace](const PrcValueChange& a, const PrcValueChange& b) {
        return trace[a.record].start < trace[b.record].start;
    });
    BitSink out;
    std::uint64_t at = 0;
    const std::uint64_t total = std::uint64_t(bits.size()) * 8;
    for (const PrcValueChange& change : changes) {
        const KvPrimitiveRecord& record = trace[change.record];
        // Records never overlap; a second change of a place already passed is dropped.
        if (record.start < at || record.start + record.length > total)
            continue;
        out.Append(bits, at, record.start - at);
        std::uint64_t length = 0;
        const std::vector<std::uint8_t> coded = Encode(record, change.value, length);
        out.Append(coded, 0, length);
        at = record.start + record.length;
    }
    out.Append(bits, at, total - at);
    return out.Take();
}

std::vector<std::uint8_t> ChangePrcBlock(const PrcFileBlocks& file, const PrcTracedBlock& block,
                                         const std::vector<PrcValueChange>& changes, int level) {
    return file.ReplaceInflated(block.block, SplicePrimitives(block.inflated, block.trace, changes), level);
}

std::string DescribeMutation(const PrcMutation& mutation) {
    return std::string(PrcBlockName(mutation.block)) + " #" + std::to_string(mutation.record) + " " +
           KindName(mutation.before.kind) + " @" + std::to_string(mutation.before.start) + ": " +
           ValueText(mutation.before.kind, mutation.before.value) + " -> " +
           ValueText(mutation.before.kind, mutation.after);
}

std::uint64_t PrcMutator::PickValue(const KvPrimitiveRecord& record) {
    const auto pick = [this](std::size_t n) { return static_cast<std::size_t>(m_random() % n); };
    switch (record.kind) {
    case KvPrimitiveKind::Double: {
        const double v = BitsDouble(record.value);
        const double inf = std::numeric_limits<double>::infinity();
        const double values[] = {0.0,
                                 -1.0,
                                 1.0,
                                 1e300,
                                 -1e300,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 inf,
                                 -inf,
                                 1e12,
                                 -1e12,
                                 1e-300,
                                 std::numeric_limits<double>::denorm_min(),
                                 -v,
                                 std::nextafter(v, inf),
                                 std::nextafter(v, -inf),
                                 v * 1e9,
                                 v == 0 ? 1e-9 : v * 1e-9};
        return DoubleBits(values[pick(sizeof values / sizeof values[0])]);
    }
    case KvPrimitiveKind::UnsignedInteger:
    case KvPrimitiveKind::Integer: {
        const std::uint32_t v = static_cast<std::uint32_t>(record.value);
        const std::uint32_t values[] = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1u << 20, v + 1, v - 1, v * 2};
        std::uint32_t value = values[pick(sizeof values / sizeof values[0])];
        return record.kind == KvPrimitiveKind::Integer
                   ? static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(value)))
                   : value;
    }
    case KvPrimitiveKind::BitField: {
        const std::uint32_t width = record.length;
        const std::uint64_t all = width >= 32 ? 0xFFFFFFFFu : (std::uint64_t(1) << width) - 1;
        const std::uint64_t v = record.value;
        const std::uint64_t values[] = {0, all, (v + 1) & all, (v - 1) & all, v ^ (std::uint64_t(1) << (width - 1))};
        return values[pick(sizeof values / sizeof values[0])];
    }
    }
    return record.value;
}

bool PrcMutator::MutateBlock(const PrcTracedBlock& block, std::vector<PrcValueChange>& changes,
                             std::vector<PrcMutation>& made) {
    changes.clear();
    if (block.trace.empty())
        return false;
    const std::size_t count = 1 + m_random() % 5;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = static_cast<std::size_t>(m_random() % block.trace.size());
        if (std::any_of(changes.begin(), changes.end(),
                        [record](const PrcValueChange& c) { return c.record == record; }))
            continue;
        const std::uint64_t value = PickValue(block.trace[record]);
        changes.push_back({record, value});
        made.push_back({block.block.kind, record, block.trace[record], value});
    }
    return true;
}

bool PrcMutator::MutateFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& out,
                            std::vector<PrcMutation>& made, unsigned kindMask) {
    PrcFileBlocks blocks;
    if (!blocks.Parse(file))
        return false;
    // Each block that holds numbers, weighted by the square root of their count: the geometry of a large file
    // gets most mutants, and its globals (whose tolerances steer the whole tessellation) still some.
    std::vector<PrcTracedBlock> traced;
    std::vector<double> weights;
    for (const PrcBlock& block : blocks.GetBlocks()) {
        if (!(kindMask & (1u << static_cast<unsigned>(block.kind))))
            continue;
        PrcTracedBlock one;
        if (!TracePrcBlock(blocks, block, one) || one.trace.empty())
            continue;
        weights.push_back(std::sqrt(static_cast<double>(one.trace.size())));
        traced.push_back(std::move(one));
    }
    if (traced.empty())
        return false;
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    const PrcTracedBlock& chosen = traced[pick(m_random)];
    std::vector<PrcValueChange> changes;
    MutateBlock(chosen, changes, made);
    out = ChangePrcBlock(blocks, chosen, changes);
    return true;
}

bool PrcMutator::MutateSection(PrcBlockKind kind, const std::vector<std::uint8_t>& bits, std::uint32_t version,
                               std::vector<std::uint8_t>& out, std::vector<PrcMutation>& made) {
    PrcTracedBlock traced;
    traced.block.kind = kind;
    traced.inflated = bits;
    traced.trace = TracePrcSection(kind, bits, version);
    std::vector<PrcValueChange> changes;
    if (!MutateBlock(traced, changes, made))
        return false;
    out = SplicePrimitives(bits, traced.trace, changes);
    return true;
}
