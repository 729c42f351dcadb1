/*
 * Decodes PRC values from a bit stream the reader owns, and gives the plain answers of a reader
 * that has no reading context. A value is first tried on the bits already held; only when they do
 * not suffice does a slower path read it bit by bit, which lets the stream refill in the middle of
 * a value. Both paths have to consume the same bits and yield the same value, so a change to one
 * form of coding belongs in both. The stream position, the nesting depth and the optional trace
 * are shared by every read on the same reader.
 */
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgDoubleCodeTable.h"
#include "KvKernel/base/KvStatusCodes.h"

#include <cstring>

KvgDeserialization::KvgDeserialization(const KvStreamCallbacks* callbacks, std::uint32_t firstBlockSize)
    : m_stream(new KvDeserializationCallback(callbacks, firstBlockSize, kKvCompressionZlib)),
      m_doubles(&GetDoubleDecoder()) {
    m_stream->SetOwner(this);
}

KvgDeserialization::KvgDeserialization(KvDeserializationStream* stream)
    : m_stream(stream), m_doubles(&GetDoubleDecoder()) {
    // Tested before SetOwner goes through the pointer.
    KV_STRONG_ASSERT(stream != nullptr);
    m_stream->SetOwner(this);
}

KvgDeserialization::~KvgDeserialization() {
    // Streams made here and streams handed in are both deleted, so a caller must not keep or free
    // one it passed to the constructor.
    delete m_stream;
}

KvDeserializationCallback* KvgDeserialization::GetCallbackStream() const {
    return dynamic_cast<KvDeserializationCallback*>(m_stream);
}

bool KvgDeserialization::ReadAdditionalData(KvgAdditionalData*& out) {
    out = nullptr;
    return KV_READ_FAIL(*this, kKvReadCorrupted);
}

void KvgDeserialization::ResetStream() {
    m_stream->ResetBuffer();
}

// Unlike ReadAdditionalData, this default and those down to ReadBaseInformation set no read
// status; a caller sees only the 0, null or false.
bool KvgDeserialization::ReadSchemaExtension(std::uint32_t) {
    return false;
}

bool KvgDeserialization::ReadUnknownBySchema(std::uint32_t) {
    return false;
}

bool KvgDeserialization::ReadCString(char*& out) {
    out = nullptr;
    return false;
}

bool KvgDeserialization::ReadString(KvString&) {
    return false;
}

std::uint32_t KvgDeserialization::AddCurve(KvgGeometry*, std::uint32_t) {
    return 0;
}

std::uint32_t KvgDeserialization::AddSurface(KvgGeometry*, std::uint32_t) {
    return 0;
}

KvgGeometry* KvgDeserialization::GetCurve(std::uint32_t) {
    return nullptr;
}

KvgGeometry* KvgDeserialization::GetSurface(std::uint32_t) {
    return nullptr;
}

bool KvgDeserialization::ReadBaseInformation(KvgGeometry*) {
    return false;
}

bool KvgDeserialization::ReadUInt32LittleEndian(std::uint32_t& out) {
    std::uint8_t bytes[4];
    if (!ReadBytes(4, bytes))
        return false;
    // Each byte is widened before its shift, since a promoted int would shift into its sign bit at
    // 24. Bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
    out = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
          std::uint32_t(bytes[3]) << 24;
    return true;
}

bool KvgDeserialization::ReadBoolean(std::uint8_t& out) {
    std::uint32_t bit = 0;
    if (!ReadBits(1, bit))
        return KV_READ_FAIL(*this, kKvReadStatusKept);
    out = bit ? 1 : 0;
    return true;
}

bool KvgDeserialization::ReadBit(std::uint32_t& out) {
    if (!ReadBits(1, out))
        return KV_READ_FAIL(*this, kKvReadStatusKept);
    return true;
}

bool KvgDeserialization::ReadCharacter(std::uint8_t& out) {
    std::uint32_t byte = 0;
    if (!ReadBits(8, byte))
        return KV_READ_FAIL(*this, kKvReadStatusKept);
    out = static_cast<std::uint8_t>(byte);
    return true;
}

// The common form of UnsignedInteger and Integer: groups of a set bit and eight value bits, lowest byte first,
// ended by a clear bit; the shift wraps at 32. Answers the value and the number of groups.
[[nodiscard]] static bool ReadByteGroups(KvgDeserialization& reader, std::uint32_t& value, std::uint32_t& groups) {
    // Bits 1 00101100 1 00000001 0 give 0x2C + 0x100 = 300 in two groups and 19 bits. A lone clear
    // bit gives 0 in no groups.
    value = 0;
    groups = 0;
    std::uint32_t shift = 0;
    KvDeserializationStream& stream = *reader.GetStream();
    for (;;) {
        // The groups held in the buffer come out of one window.
        std::uint64_t window = 0;
        const std::uint32_t held = stream.PeekBufferedWide(window);
        std::uint32_t used = 0;
        while (used < held) {
            // The next unread bit moves to bit 63, so the flag is tested there and its eight value
            // bits lie at 62 to 55.
            const std::uint64_t rest = window << used;
            if (!(rest >> 63)) {
                // The clear bit that ends the number is consumed too, hence the 1.
                stream.SkipPeeked(used + 1);
                return true;
            }
            // A set flag without its eight bits stays unread, so that the whole group is taken
            // again after the next peek or by the bit reads.
            if (held - used < 9)
                break;
            value += static_cast<std::uint32_t>((rest >> 55) & 0xFFu) << shift;
            // The wrap keeps the shift below 32, where shifting would be undefined. A fifth group
            // is therefore added onto the lowest byte, with carry, and still counted.
            shift = (shift + 8) % 32;
            ++groups;
            used += 9;
        }
        stream.SkipPeeked(used);
        // Progress was made, so peek again. The bit reads run only when not even one group was
        // whole, and they take a full group or the end bit, so the loop cannot stall.
        if (used > 0)
            continue;
        // The group runs past the buffer: bit reads refill (or fail) where the data ends.
        std::uint32_t more = 0;
        std::uint32_t byte = 0;
        if (!reader.ReadBits(1, more))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        if (more && !reader.ReadBits(8, byte))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        if (!more)
            return true;
        value += byte << shift;
        shift = (shift + 8) % 32;
        ++groups;
    }
}

bool KvgDeserialization::ReadUnsignedIntegerByGroups(std::uint32_t& out) {
    std::uint32_t value = 0;
    std::uint32_t groups = 0;
    if (!ReadByteGroups(*this, value, groups))
        return false;
    out = value;
    return true;
}

bool KvgDeserialization::ReadIntegerByGroups(std::int32_t& out) {
    std::uint32_t value = 0;
    std::uint32_t groups = 0;
    if (!ReadByteGroups(*this, value, groups))
        return false;
    // The group count decides where the sign lies: one group FF is -1, while groups FF 00 are 255.
    out = SignExtendGroups(value, groups);
    return true;
}

template <class Value> bool KvgDeserialization::ReadTraced(KvPrimitiveKind kind, Value& out) {
    // Taken before the read, so that the width recorded below covers refills within the value as
    // well.
    const std::uint64_t start = m_stream->GetBitsConsumed();
    KvPrimitiveTrace* trace = m_trace;
    // The one-value readers below test the trace again: unset for the read, so that it is recorded once.
    m_trace = nullptr;
    std::uint64_t value = 0;
    bool read = false;
    if constexpr (std::is_same<Value, double>::value) {
        read = ReadDoubleSlow(out);
        std::memcpy(&value, &out, sizeof value);
    } else if constexpr (std::is_same<Value, std::int32_t>::value) {
        read = ReadIntegerByGroups(out);
        // Widened with its sign: -1 is recorded as 64 set bits.
        value = static_cast<std::uint64_t>(static_cast<std::int64_t>(out));
    } else {
        read = ReadUnsignedIntegerByGroups(out);
        value = out;
    }
    // Restored before the result is looked at, so a failed read leaves tracing on.
    m_trace = trace;
    if (read)
        trace->push_back({start, static_cast<std::uint32_t>(m_stream->GetBitsConsumed() - start), kind, value});
    return read;
}

// The inline readers in the header call this template, whose body is visible only here; a further
// value type needs its own line.
template bool KvgDeserialization::ReadTraced(KvPrimitiveKind, double&);
template bool KvgDeserialization::ReadTraced(KvPrimitiveKind, std::int32_t&);
template bool KvgDeserialization::ReadTraced(KvPrimitiveKind, std::uint32_t&);

bool KvgDeserialization::ReadDouble(double& out) {
    if (__builtin_expect(m_trace != nullptr, 0))
        return ReadTraced(KvPrimitiveKind::Double, out);
    // The cursor is a copy of the read position. Unless PutCursor stores it back, the stream has
    // not moved and the slow reader starts at the double's first bit.
    Cursor cursor = m_stream->GetCursor();
    cursor.Fill();
    std::uint64_t bits = 0;
    if (cursor.HasWordAfterFill() && DecodeDouble(cursor, *m_doubles, bits)) {
        m_stream->PutCursor(cursor);
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }
    return ReadDoubleSlow(out);
}

bool KvgDeserialization::ReadDoubleSlow(double& out) {
    std::uint32_t window = 0;
    const std::uint32_t held = m_stream->PeekBuffered(window);
    // The match may rest on bits beyond the held ones, so it counts only if its whole code length
    // is held.
    const KvgDoubleCodeMatch match = MatchDoubleCode(window);
    std::uint32_t leafIndex = match.leaf;
    if (match.length <= held) {
        m_stream->SkipPeeked(match.length);
    } else {
        // The code runs past the buffer: walk the tree bit by bit, refilling (or failing) where the data ends.
        const KvgDoubleCodeNode* tree = GetDoubleCodeTree();
        std::int32_t node = 0;
        for (;;) {
            std::uint32_t bit = 0;
            if (!ReadBits(1, bit))
                return KV_READ_FAIL(*this, kKvReadStatusKept);
            // A child of 0 or more is the next node; a negative one is a leaf, coded as -1 for
            // leaf 0, -5 for leaf 4.
            node = tree[node].child[bit];
            if (node < 0)
                break;
        }
        leafIndex = static_cast<std::uint32_t>(-node - 1);
    }
    const KvgDoubleCode& leaf = kKvgDoubleCodes[leafIndex];

    std::uint64_t bits = 0;
    if (!leaf.isExponent) {
        bits = leaf.value;
        if ((bits & ~(std::uint64_t(1) << 63)) == 0) { // +0.0 or -0.0: no sign bit follows
            std::memcpy(&out, &bits, sizeof out);
            return true;
        }
    } else {
        // An exponent leaf holds the upper 16 bits of the double: 0x3FF0 with a clear sign and no
        // mantissa is 1.0.
        bits = leaf.value << 48;
    }
    std::uint32_t sign = 0;
    if (!ReadBits(1, sign))
        return KV_READ_FAIL(*this, kKvReadStatusKept);
    if (sign)
        bits |= std::uint64_t(1) << 63;
    if (leaf.isExponent) {
        std::uint32_t hasMantissa = 0;
        if (!ReadBits(1, hasMantissa))
            return KV_READ_FAIL(*this, kKvReadStatusKept);
        if (hasMantissa) {
            // Byte 0 is the least significant byte of the double, byte 7 the most significant. The bytes are kept
            // in the word itself (byte stores would make every bit read reload the stream's state).
            const auto byteAt = [&bits](int i) { return (bits >> (8 * i)) & 0xFFu; };
            // Bytes from down to to (from at most 5) set to one byte.
            const auto setBytes = [&bits](int from, int to, std::uint64_t byte) {
                // From 3 down to 1 gives the mask 0xFFFFFF00. With from at most 5 the shift stays
                // at 48 or less.
                const std::uint64_t mask =
                    ((std::uint64_t(1) << (8 * (from + 1))) - 1) & ~((std::uint64_t(1) << (8 * to)) - 1);
                bits = (bits & ~mask) | (byte * 0x0101010101010101u & mask);
            };
            std::uint32_t nibble = 0;
            if (!ReadBits(4, nibble))
                return KV_READ_FAIL(*this, kKvReadStatusKept);
            // The nibble completes byte 6, which byte 5 may repeat, so it must be in place before
            // the loop.
            bits = (bits & ~(std::uint64_t(0xFu) << 48)) | (std::uint64_t(nibble) << 48);
            // Highest byte first, because the copy codes take their source from bytes already
            // decoded above.
            for (int i = 5; i >= 0; --i) {
                // A literal byte whose flag and eight bits are held is taken in one step.
                std::uint32_t window = 0;
                // Peeking consumes nothing: if the flag is clear or too few bits are held, the
                // reads below start at the same flag.
                if (m_stream->PeekBuffered(window) >= 9 && (window >> 31)) {
                    m_stream->SkipPeeked(9);
                    setBytes(i, i, (window >> 23) & 0xFFu);
                    continue;
                }
                std::uint32_t literal = 0;
                if (!ReadBits(1, literal))
                    return KV_READ_FAIL(*this, kKvReadStatusKept);
                std::uint32_t value = 0;
                if (literal) {
                    if (!ReadBits(8, value))
                        return KV_READ_FAIL(*this, kKvReadStatusKept);
                    setBytes(i, i, value);
                    continue;
                }
                std::uint32_t copy = 0;
                if (!ReadBits(3, copy))
                    return KV_READ_FAIL(*this, kKvReadStatusKept);
                // For 0x3FD5555555555555 the nibble is 5, byte 5 is a literal 55, and this code at
                // byte 4 fills the rest.
                if (copy == 0) { // this byte and every lower one repeat the byte above
                    setBytes(i, 0, byteAt(i + 1));
                    break;
                }
                // For 0x3FB999999999999A byte 5 is a literal 99, this code at byte 4 fills bytes 4
                // to 1, and 9A follows. At byte 0 the mask is empty and only the eight bits count.
                if (copy == 6) { // down to byte 1 they repeat the byte above; byte 0 follows as eight bits
                    setBytes(i, 1, byteAt(i + 1));
                    if (!ReadBits(8, value))
                        return KV_READ_FAIL(*this, kKvReadStatusKept);
                    setBytes(0, 0, value);
                    break;
                }
                // Codes 1 to 5 are distances upward: at byte 2, code 3 copies byte 5. Byte 5
                // itself can use none of them, as byte 6 is reached only through codes 0 and 6.
                if (copy == 7 || i + static_cast<int>(copy) > 5) // no such code, or a source above byte 5
                    return KV_READ_FAIL(*this, kKvReadStatusKept);
                setBytes(i, i, byteAt(i + static_cast<int>(copy)));
            }
        }
    }
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

bool KvgDeserialization::ReadTypeIdentifier(std::uint32_t& out) {
    std::uint32_t flag = 0;
    std::uint32_t n = 0;
    if (!ReadBits(1, flag) || !ReadUnsignedInteger(n))
        return KV_READ_FAIL(*this, kKvReadStatusKept);
    out = n + (flag ? 1000000u : 10000u);
    return true;
}

bool KvgDeserialization::CheckCount(std::uint64_t count, std::uint32_t minBitsEach) {
    const std::uint64_t bound = m_stream->GetRemainingBitsBound();
    // Dividing the bound avoids the overflow that count * minBitsEach could have. With 100 bits
    // left and 8 each, 12 elements pass and 13 fail; a minimum of 0 lets any count pass.
    if (minBitsEach == 0 || count <= bound / minBitsEach)
        return true;
    return KV_READ_FAIL(*this, m_stream->GetExhaustionStatus());
}

bool KvgDeserialization::CheckRawCount(std::uint64_t count, std::uint32_t bytesEach) {
    const std::uint64_t bound = m_stream->GetRemainingRawBytes();
    if (bytesEach == 0 || count <= bound / bytesEach)
        return true;
    return KV_READ_FAIL(*this, kKvReadCorrupted);
}

bool KvgDeserialization::ReplaceSurface(std::uint32_t, KvgGeometry*) {
    return false;
}

bool KvgDeserialization::EnterNestedRecord() {
    // Tested before counting: 64 levels are entered, and the 65th is refused with the depth
    // unchanged.
    if (m_nesting >= kMaxGeometryNesting)
        return false;
    ++m_nesting;
    return true;
}

KvgNestedRecord::KvgNestedRecord(KvgDeserialization& reader, const void* object)
    : m_reader(reader), m_object(object), m_entered(reader.EnterNestedRecord()) {
    // A null object still takes up a level but is not listed, so the list can be shorter than the
    // depth.
    if (m_entered && m_object)
        reader.GetGeometryInProgress().push_back(m_object);
}

KvgNestedRecord::~KvgNestedRecord() {
    // A refused guard counted and listed nothing, so it has nothing to undo.
    if (!m_entered)
        return;
    // This removes the last entry without comparing it, so guards must end in the reverse order of
    // their making, as scoped locals do.
    if (m_object)
        m_reader.GetGeometryInProgress().pop_back();
    m_reader.LeaveNestedRecord();
}
