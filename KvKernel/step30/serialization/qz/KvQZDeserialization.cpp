/*
 * Decodes the compressed fields on top of the PRC reader that m_reader points to. The plain reads
 * and the status calls pass straight through, while the packed ones are built in layers: a
 * quantised triple from three quantised doubles, each of these from a sign field and a magnitude
 * field, and those from ReadUnsignedBits. The vector quantum is process-wide and has to be set,
 * normally through SetQZTolerances, before the first quantised point of a body is read.
 */
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

namespace {

// One set of values for the whole process: the next body's tolerance replaces them for every
// holder of their addresses. While a quantum is still 0, each field scaled by it decodes to zero.
double g_qzTolerance = 0.0;
double g_qzQuantum = 0.0;
double g_qzVectorQuantum = 0.0;

// Widths of the fields whose value goes through 32-bit arithmetic.
constexpr std::uint32_t kMaxFieldWidth = 32;
// Point widths from this one on announce three PRC Doubles.
constexpr std::uint32_t kFirstDoubleWidth = 31;

} // namespace

KvQZDeserialization::KvQZDeserialization(KvDeserialization* reader, std::int32_t) : m_reader(reader) {}

KvQZDeserialization::~KvQZDeserialization() = default;

bool KvQZDeserialization::ReadBoolean(std::uint8_t& out) {
    return m_reader->ReadBoolean(out);
}

bool KvQZDeserialization::ReadBits(std::uint32_t n, std::uint32_t& out) {
    return m_reader->ReadBits(n, out);
}

bool KvQZDeserialization::ReadCharacter(std::uint8_t& out) {
    return m_reader->ReadCharacter(out);
}

bool KvQZDeserialization::ReadUnsignedInteger(std::uint32_t& out) {
    return m_reader->ReadUnsignedInteger(out);
}

bool KvQZDeserialization::ReadDouble(double& out) {
    return m_reader->ReadDouble(out);
}

bool KvQZDeserialization::ReadUnsignedBits(std::uint32_t width, std::uint32_t& out) {
    if (width > kMaxFieldWidth)
        return KV_READ_FAIL(*m_reader, kKvReadCorrupted);
    // One multi-bit read takes the same bits, most significant first, as width single-bit reads, and a stream that
    // runs out takes its last bits and fails as the Boolean that found it empty would.
    std::uint32_t value = 0;
    const bool traced = m_reader->GetPrimitiveTrace() != nullptr && width > 0;
    // The start has to be taken before the read, which moves the stream past the field.
    const std::uint64_t start = traced ? m_reader->GetStream()->GetBitsConsumed() : 0;
    if (!m_reader->ReadBits(width, value))
        return KV_READ_FAIL(*m_reader, kKvReadStatusKept);
    if (traced)
        m_reader->RecordField(start, width, value);
    out = value;
    return true;
}

bool KvQZDeserialization::ReadWidthPrefixedUnsigned(std::uint32_t& out) {
    std::uint32_t width = 0;
    // Five bits give a width of at most 31, so the limit of 32 is not reached from here. The bits
    // 00011 101 read as width 3 and value 5; a prefix of 0 gives the value 0.
    if (!ReadUnsignedBits(5, width))
        return false;
    return ReadUnsignedBits(width, out);
}

bool KvQZDeserialization::ReadSignedBits(std::uint32_t width, std::int32_t& out) {
    // Width 0 has no sign bit and reads nothing; a field wider than 32 bits is corrupted data.
    if (width == 0)
        return false;
    if (width > kMaxFieldWidth)
        return KV_READ_FAIL(*m_reader, kKvReadCorrupted);
    std::uint32_t sign = 0;
    std::uint32_t magnitude = 0;
    if (!ReadUnsignedBits(1, sign) || !ReadUnsignedBits(width - 1, magnitude))
        return false;
    // The magnitude has at most 31 bits, so neither the cast nor the negation can overflow. With
    // width 4 the bits 1 101 give -5.
    const std::int32_t value = static_cast<std::int32_t>(magnitude);
    out = sign ? -value : value;
    return true;
}

bool KvQZDeserialization::ReadQuantisedDouble(std::uint32_t width, const double* quantum, double& out) {
    if (width == 0)
        return false;
    if (width > kMaxFieldWidth)
        return KV_READ_FAIL(*m_reader, kKvReadCorrupted);
    std::uint32_t sign = 0;
    std::uint32_t magnitude = 0;
    if (!ReadUnsignedBits(1, sign) || !ReadUnsignedBits(width - 1, magnitude))
        return false;
    // The magnitude has at most 31 bits: exact as a signed 32-bit value and as a double.
    const double value = static_cast<double>(static_cast<std::int32_t>(magnitude));
    // With width 4 and a quantum of 0.01, the bits 1 101 give 5 * -1.0 * 0.01 = -0.05.
    out = value * (sign ? -1.0 : 1.0) * *quantum;
    return true;
}

bool KvQZDeserialization::ReadQuantisedTriple(std::uint32_t width, const double* quantum, KvgVector3d& out) {
    // Collected in a local so that a failure at y or z leaves out as it was.
    KvgVector3d value;
    if (!ReadQuantisedDouble(width, quantum, value.x) || !ReadQuantisedDouble(width, quantum, value.y) ||
        !ReadQuantisedDouble(width, quantum, value.z))
        return false;
    out = value;
    return true;
}

bool KvQZDeserialization::ReadQuantisedVector(KvgVector3d& out) {
    const double* quantum = GetQZVectorQuantum();
    std::uint32_t width = 0;
    // Width 0 fails without touching the status or out, and the stream then stands at the next
    // field. KvQZClassicalCircle::Read relies on this when it ignores the answer and goes on to
    // its flag.
    if (!ReadUnsignedBits(6, width) || width == 0)
        return false;
    KvgVector3d value;
    // Only widths of 1 to 30 go on to the quantised read, so the check against 32 bits there never
    // fails for a vector. From 31 on the width serves as a mark and sizes nothing.
    if (width < kFirstDoubleWidth) {
        if (!ReadQuantisedTriple(width, quantum, value))
            return false;
    } else if (!ReadVector3d(*m_reader, value)) {
        return false;
    }
    out = value;
    return true;
}

std::uint32_t KvQZDeserialization::GetVersion() const {
    return m_reader->GetVersion();
}

std::uint32_t KvQZDeserialization::GetFormatVersion() const {
    return m_reader->GetFormatVersion();
}

KvModelFile* KvQZDeserialization::GetModelFile() const {
    return m_reader->GetModelFile();
}

KvTopoContext* KvQZDeserialization::GetCurrentTopoContext() const {
    return m_reader->GetCurrentTopoContext();
}

KvFileStructureContext* KvQZDeserialization::GetFileStructureContext() const {
    return m_reader->GetContext();
}

void KvQZDeserialization::SetStatus(std::uint32_t status) {
    m_reader->GetStream()->SetStatus(status);
}

std::uint32_t KvQZDeserialization::GetStatus() const {
    return m_reader->GetStatus();
}

void KvQZDeserialization::Reset() {
    m_edges.Clear();
    m_vertices.Clear();
    m_firstCoEdges.Clear();
    // The flags go together with the vertex table; a flag left over would report a vertex of the
    // previous body as defined in the next.
    m_vertexDefined.clear();
    legacyEdgeCounter = 0;
    vertexIndex = 0;
    isoVertexCounter = 0;
    anaVertexCounter = 0;
    isoVertexTotal = 0;
    indexWidth = 0;
}

void KvQZDeserialization::SetVertexDefined(std::uint32_t index) {
    // Grows only as far as needed: with 3 flags, index 5 makes it 6, and the new entries 3 and 4
    // are 0, that is, not defined. The cast comes before the addition so that the sum is made in
    // std::size_t.
    if (m_vertexDefined.size() <= index)
        m_vertexDefined.resize(std::size_t(index) + 1);
    m_vertexDefined[index] = 1;
}

void SetQZTolerance(double tolerance) {
    g_qzTolerance = tolerance;
}

const double* GetQZTolerance() {
    return &g_qzTolerance;
}

void SetQZQuantum(double quantum) {
    g_qzQuantum = quantum;
}

const double* GetQZQuantum() {
    return &g_qzQuantum;
}

void SetQZVectorQuantum(double quantum) {
    g_qzVectorQuantum = quantum;
}

const double* GetQZVectorQuantum() {
    return &g_qzVectorQuantum;
}

void SetQZTolerances(double tolerance) {
    // A tolerance of 0.01 gives 0.0001 for both quanta.
    SetQZQuantum(tolerance / 100.0);
    SetQZTolerance(tolerance);
    SetQZVectorQuantum(tolerance / 100.0);
}
