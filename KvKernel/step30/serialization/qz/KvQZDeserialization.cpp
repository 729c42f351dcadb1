#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

namespace {

double g_qzTolerance = 0.0;
double g_qzQuantum = 0.0;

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
    // One multi-bit read gives the same bits, most significant first, as width single-bit reads.
    std::uint32_t value = 0;
    if (width > 32 || !m_reader->ReadBits(width, value))
        return KV_READ_FAIL(*m_reader, kKvReadStatusKept);
    out = value;
    return true;
}

bool KvQZDeserialization::ReadWidthPrefixedUnsigned(std::uint32_t& out) {
    std::uint32_t width = 0;
    if (!ReadUnsignedBits(5, width))
        return false;
    return ReadUnsignedBits(width, out);
}

bool KvQZDeserialization::ReadSignedBits(std::uint32_t width, std::int32_t& out) {
    if (width == 0 || width > 32)
        return false;
    std::uint32_t sign = 0;
    std::uint32_t magnitude = 0;
    if (!ReadUnsignedBits(1, sign) || !ReadUnsignedBits(width - 1, magnitude))
        return false;
    const std::int32_t value = static_cast<std::int32_t>(magnitude);
    out = sign ? -value : value;
    return true;
}

std::uint32_t KvQZDeserialization::GetVersion() const {
    return m_reader->GetVersion();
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
