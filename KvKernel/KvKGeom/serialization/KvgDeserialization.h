// The kernel reader: the PRC primitives (Boolean, Character, UnsignedInteger, Integer, Double, type identifier)
// read from its bit stream.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvDeserializationCallback.h"
#include "KvKernel/KvKGeom/serialization/KvPrimitiveTrace.h"
#include "KvKernel/KvKGeom/serialization/KvStreamCallbacks.h"
#include "KvKernel/KvKGeom/serialization/KvgDoubleCodeTable.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class KvgAdditionalData;
class KvgGeometry;
class KvString;

class KvgDeserialization;

// One level of nested records for as long as it lives, the object (when given) marked as being read; Entered is
// false past the reader's nesting limit, and then nothing is counted or marked.
class KvgNestedRecord {
public:
    KvgNestedRecord(KvgDeserialization& reader, const void* object);
    ~KvgNestedRecord();
    KvgNestedRecord(const KvgNestedRecord&) = delete;
    KvgNestedRecord& operator=(const KvgNestedRecord&) = delete;
    bool Entered() const { return m_entered; }

private:
    KvgDeserialization& m_reader;
    const void* m_object;
    bool m_entered;
};

class KvgDeserialization {
public:
    // A reader over the host callbacks, its blocks zlib-compressed; a non-zero first block size makes one block.
    KvgDeserialization(const KvStreamCallbacks* callbacks, std::uint32_t firstBlockSize);
    // A reader over a stream made elsewhere (a phase of reading gets one over a clone); it takes the stream over.
    explicit KvgDeserialization(KvDeserializationStream* stream);
    virtual ~KvgDeserialization();
    KvgDeserialization(const KvgDeserialization&) = delete;
    KvgDeserialization& operator=(const KvgDeserialization&) = delete;

    virtual bool IsOldFormatFlagSet() const { return false; }
    virtual bool IsFormatFlagSet() const { return false; }
    // The kernel reader cannot read additional data: status 1 and failure.
    [[nodiscard]] virtual bool ReadAdditionalData(KvgAdditionalData*& out);
    // Forgets the stream's buffered bits (called between sections).
    virtual void ResetStream();
    // The authoring version of the data being read.
    virtual std::uint32_t GetVersion() const = 0;
    // Reads what the file's schema describes past a reader's own data; the kernel reader knows no schema.
    [[nodiscard]] virtual bool ReadSchemaExtension(std::uint32_t prcType);
    // Reads past a record whose code no reader knows, as the file's schema describes it; the kernel reader knows
    // no schema and answers false.
    [[nodiscard]] virtual bool ReadUnknownBySchema(std::uint32_t code);
    // The PRC String as 8-bit text and as a kernel string; the reading context reads them.
    [[nodiscard]] virtual bool ReadCString(char*& out);
    [[nodiscard]] virtual bool ReadString(KvString& out);

    // The services of the PRC reading context that geometry records read through; the kernel reader alone has
    // none of them and answers 0, null or false.
    //
    // The shared curves and surfaces of the topology context being read. Position 0 appends the object (a
    // reference added; null allowed, so that later positions stay aligned) and answers its 0-based position; a
    // position inside the table replaces that entry; a larger one changes nothing. Both answer the position.
    virtual std::uint32_t AddCurve(KvgGeometry* curve, std::uint32_t position);
    virtual std::uint32_t AddSurface(KvgGeometry* surface, std::uint32_t position);
    // The object at the 1-based index; null for 0 or an index past the table.
    virtual KvgGeometry* GetCurve(std::uint32_t index);
    virtual KvgGeometry* GetSurface(std::uint32_t index);
    // The base information of a geometry object: a presence Boolean, then its attributes, name and identifier.
    // With an object, a non-empty attribute block becomes the object's additional-data list; with none the
    // whole record is read past.
    [[nodiscard]] virtual bool ReadBaseInformation(KvgGeometry* object);
    // Replaces the surface at the 0-based position (the first entry included); false when there is none.
    virtual bool ReplaceSurface(std::uint32_t position, KvgGeometry* surface);

    // The guard of nested geometry records: the objects whose records are being read, innermost last. A field may
    // not name one of them (a reference cycle), and records nest at most kMaxGeometryNesting deep.
    static constexpr std::uint32_t kMaxGeometryNesting = 64;
    std::vector<const void*>& GetGeometryInProgress() { return m_inProgress; }
    // Counts one more level of nested records (math functions, laws and geometry alike); false past the limit.
    bool EnterNestedRecord();
    void LeaveNestedRecord() { --m_nesting; }

    KvDeserializationStream* GetStream() const { return m_stream; }
    // The stream as the block reader, or null for a plain buffer.
    KvDeserializationCallback* GetCallbackStream() const;
    std::uint32_t GetStatus() const { return m_stream->GetStatus(); }
    // Sets the read status unless one is set already.
    void SetStatusOnce(std::uint32_t status) { m_stream->SetStatusOnce(status); }

    // n bits (0 to 32), the first read highest; a failed refill gives false.
    [[nodiscard]] bool ReadBits(std::uint32_t n, std::uint32_t& out) {
        try {
            return m_stream->ReadBitsInline(n, out);
        } catch (const KvStrongAssertFailed&) {
            return false;
        }
    }
    [[nodiscard]] bool ReadBytes(std::uint32_t n, std::uint8_t* buffer) { return m_stream->ReadBytes(n, buffer); }
    // Four raw bytes, low byte first.
    [[nodiscard]] bool ReadUInt32LittleEndian(std::uint32_t& out);

    [[nodiscard]] bool ReadBoolean(std::uint8_t& out);
    [[nodiscard]] bool ReadBit(std::uint32_t& out);
    [[nodiscard]] bool ReadCharacter(std::uint8_t& out);
    // Short values come from the held bits inline; the rest (and every refill) goes through the group reader.
    [[nodiscard]] bool ReadUnsignedInteger(std::uint32_t& out) {
        std::uint32_t groups = 0;
        if (__builtin_expect(m_trace != nullptr, 0))
            return ReadTraced(KvPrimitiveKind::UnsignedInteger, out);
        return m_stream->TakeHeldByteGroups(out, groups) || ReadUnsignedIntegerByGroups(out);
    }
    [[nodiscard]] bool ReadInteger(std::int32_t& out) {
        std::uint32_t value = 0;
        std::uint32_t groups = 0;
        if (__builtin_expect(m_trace != nullptr, 0))
            return ReadTraced(KvPrimitiveKind::Integer, out);
        if (!m_stream->TakeHeldByteGroups(value, groups))
            return ReadIntegerByGroups(out);
        out = SignExtendGroups(value, groups);
        return true;
    }
    [[nodiscard]] bool ReadDouble(double& out);
    // Runs of n values, decoded in a tight loop with the read position in locals and handed to store(value) in
    // order; a value the buffer cannot answer whole (near its end, or longer than the fast form) goes through
    // the one-value reader. False at the first value that fails; the values before it have been stored. The
    // store must not read from this reader.
    template <class Store> [[nodiscard]] bool ReadUnsignedIntegers(std::uint32_t n, Store&& store);
    template <class Store> [[nodiscard]] bool ReadDoubles(std::uint32_t n, Store&& store);
    // A run of n bit fields, field i of width(i) bits (0 to 32; kEndFields ends the run with false before that
    // field), with the read position in locals. A field the buffer holds whole goes to take(i, width, bits), its
    // bits the first read highest (a field of no bits is 0); any other is read by readOne(i, width) from the
    // field's start through the one-value readers, which refill or fail as they would alone. False at the first
    // readOne that fails. take must neither read from this reader nor throw.
    static constexpr std::uint32_t kEndFields = 0xFFFFFFFFu;
    template <class Width, class Take, class ReadOne>
    [[nodiscard]] bool ReadFields(std::uint32_t n, Width&& width, Take&& take, ReadOne&& readOne);
    // While a trace is set, every UnsignedInteger, Integer and Double read appends where it lay (bits counted
    // from the stream's start) and what it held, and so does each field a compressed reader takes through
    // RecordField. Null (the default) records nothing.
    void SetPrimitiveTrace(KvPrimitiveTrace* trace) { m_trace = trace; }
    KvPrimitiveTrace* GetPrimitiveTrace() const { return m_trace; }
    void RecordField(std::uint64_t start, std::uint32_t width, std::uint32_t value) {
        if (m_trace)
            m_trace->push_back({start, width, KvPrimitiveKind::BitField, value});
    }
    // The compact type identifier: a flag bit and an UnsignedInteger n; n + 1000000 when set, else n + 10000.
    [[nodiscard]] bool ReadTypeIdentifier(std::uint32_t& out);

    // Whether count elements of at least minBitsEach bits can still come from the stream; when they cannot,
    // the status that reading them would set is set (1, or 5 for a cut block) and the answer is false. Every
    // count read from a file is checked before anything is reserved for it.
    bool CheckCount(std::uint64_t count, std::uint32_t minBitsEach);
    // The same for raw bytes of the uncompressed parts.
    bool CheckRawCount(std::uint64_t count, std::uint32_t bytesEach);

private:
    using Cursor = KvDeserializationStream::Cursor;
    // A double decoded from a cursor that holds at least 56 bits and has a word left to fill from: the longest
    // double takes 85 bits, at most 28 before its mantissa bytes and at most 57 in them (five literal bytes and
    // a code 6). False, with the cursor to be dropped, at a byte code that is not allowed (the one-value reader
    // then fails on it).
    // Inlined into the runs, so that the cursor stays in registers.
    [[gnu::always_inline]] static inline bool DecodeDouble(Cursor& cursor, const KvgDoubleDecoder& decoder,
                                                           std::uint64_t& out);
    // The double read bit by bit, refilling (or failing) where the data ends.
    [[nodiscard]] bool ReadDoubleSlow(double& out);
    [[nodiscard]] bool ReadUnsignedIntegerByGroups(std::uint32_t& out);
    // The loop of the runs: decode(cursor, value) takes a value from a filled cursor or answers false, and the
    // value is then read by readOne(value) from where the cursor stood.
    template <class Value, class Decode, class ReadOne, class Store>
    [[nodiscard]] bool ReadRun(std::uint32_t n, Decode&& decode, ReadOne&& readOne, Store&& store);
    [[nodiscard]] bool ReadIntegerByGroups(std::int32_t& out);
    // One value read by the one-value readers and appended to the trace.
    template <class Value> [[nodiscard]] bool ReadTraced(KvPrimitiveKind kind, Value& out);
    // Sign extension from the highest bit read: one group codes -128 to 127, two groups -32768 to 32767.
    static std::int32_t SignExtendGroups(std::uint32_t value, std::uint32_t groups) {
        if (groups > 0 && groups < 4) {
            const std::uint32_t signBit = 1u << (8 * groups - 1);
            if (value & signBit)
                value |= ~((signBit << 1) - 1u);
        }
        return static_cast<std::int32_t>(value);
    }

    KvDeserializationStream* m_stream;
    const KvgDoubleDecoder* m_doubles;
    std::vector<const void*> m_inProgress;
    std::uint32_t m_nesting = 0;
    KvPrimitiveTrace* m_trace = nullptr;
};

// A byte repeated k times is the byte times entry k.
inline constexpr std::uint64_t kKvgRepeatedBytes[7] = {0,           0x01,          0x0101,         0x010101,
                                                       0x01010101u, 0x0101010101u, 0x010101010101u};

bool KvgDeserialization::DecodeDouble(Cursor& cursor, const KvgDoubleDecoder& decoder, std::uint64_t& out) {
    const std::uint64_t window = cursor.bits;
    const KvgDoubleLeaf& leaf = decoder.Match(window);
    std::uint64_t bits = leaf.bits;
    std::uint32_t used = leaf.length;
    if (leaf.kind == kKvgDoubleZero) {
        cursor.Skip(used);
        out = bits;
        return true;
    }
    bits |= (window << used) & (std::uint64_t(1) << 63); // the sign
    ++used;
    if (leaf.kind == kKvgDoubleFrequent || !((window << used) >> 63)) { // a value, or a class without mantissa
        cursor.Skip(used + (leaf.kind == kKvgDoubleFrequent ? 0 : 1));
        out = bits;
        return true;
    }
    ++used;
    // The mantissa's first four bits replace the class's own (set only in the class of the largest exponent).
    bits = (bits & ~(std::uint64_t(0xFu) << 48)) | (((window << used) >> 60) << 48);
    cursor.Skip(used + 4);
    cursor.Fill();
    // Mantissa bytes 5 down to 0 shift in below the upper 16 bits, so that byte i + k is at bits 8 (k - 1) of
    // the word while byte i is decoded.
    std::uint64_t m = bits >> 48;
    // The literal bytes that lead (their flags at bits 63, 54, ..., 18) are taken in one step; six of them, the
    // common case of a full mantissa, are told by one test.
    const std::uint64_t b = cursor.bits;
    const std::uint64_t six = ((b >> 15) & 0xFF0000000000u) | ((b >> 14) & 0xFF00000000u) | ((b >> 13) & 0xFF000000u) |
                              ((b >> 12) & 0xFF0000u) | ((b >> 11) & 0xFF00u) | ((b >> 10) & 0xFFu);
    constexpr std::uint64_t kSixLiterals = 0x8040201008040000u;
    if ((b & kSixLiterals) == kSixLiterals) {
        out = (m << 48) | six;
        cursor.Skip(54);
        return true;
    }
    const std::uint32_t flags = static_cast<std::uint32_t>((b >> 63) | ((b >> 53) & 2u) | ((b >> 43) & 4u) |
                                                           ((b >> 33) & 8u) | ((b >> 23) & 16u));
    const std::uint32_t literals = static_cast<std::uint32_t>(__builtin_ctz(~flags));
    if (literals > 0) {
        m = (m << (8 * literals)) | (six >> (8 * (6 - literals)));
        cursor.Skip(9 * literals);
    }
    for (std::uint32_t i = 6 - literals; i-- > 0;) {
        const std::uint64_t b = cursor.bits;
        if (b >> 63) { // a literal byte
            m = (m << 8) | ((b >> 55) & 0xFFu);
            cursor.Skip(9);
            continue;
        }
        const std::uint32_t copy = static_cast<std::uint32_t>(b >> 60);
        if (copy == 0) { // this byte and every lower one repeat the byte above
            m = (m << (8 * (i + 1))) | ((m & 0xFFu) * kKvgRepeatedBytes[i + 1]);
            cursor.Skip(4);
            break;
        }
        if (copy == 6) { // down to byte 1 they repeat the byte above; byte 0 follows as eight bits
            // After five literal bytes these eight bits may lie past the held ones.
            m = (m << (8 * i)) | ((m & 0xFFu) * kKvgRepeatedBytes[i]);
            cursor.Skip(4);
            cursor.Fill();
            m = (m << 8) | (cursor.bits >> 56);
            cursor.Skip(8);
            break;
        }
        if (copy == 7 || i + copy > 5) // no such code, or a source above byte 5
            return false;
        m = (m << 8) | ((m >> (8 * (copy - 1))) & 0xFFu);
        cursor.Skip(4);
    }
    out = m;
    return true;
}

template <class Value, class Decode, class ReadOne, class Store>
bool KvgDeserialization::ReadRun(std::uint32_t n, Decode&& decode, ReadOne&& readOne, Store&& store) {
    if (__builtin_expect(m_trace != nullptr, 0)) {
        const KvPrimitiveKind kind =
            std::is_same<Value, double>::value ? KvPrimitiveKind::Double : KvPrimitiveKind::UnsignedInteger;
        for (std::uint32_t i = 0; i < n; ++i) {
            Value value{};
            if (!ReadTraced(kind, value))
                return false;
            store(value);
        }
        return true;
    }
    Cursor cursor = m_stream->GetCursor();
    for (std::uint32_t i = 0; i < n; ++i) {
        cursor.Fill();
        const Cursor before = cursor;
        Value value{};
        if (!decode(cursor, value)) {
            // A value of its own, so that the fast path's value stays in a register.
            Value read{};
            m_stream->PutCursor(before);
            if (!readOne(read))
                return false;
            cursor = m_stream->GetCursor();
            value = read;
        }
        store(value);
    }
    m_stream->PutCursor(cursor);
    return true;
}

template <class Store> bool KvgDeserialization::ReadUnsignedIntegers(std::uint32_t n, Store&& store) {
    return ReadRun<std::uint32_t>(
        n,
        [](Cursor& cursor, std::uint32_t& value) {
            std::uint32_t groups = 0;
            return cursor.TakeByteGroups(value, groups);
        },
        [this](std::uint32_t& value) { return ReadUnsignedIntegerByGroups(value); }, store);
}

template <class Store> bool KvgDeserialization::ReadDoubles(std::uint32_t n, Store&& store) {
    const KvgDoubleDecoder& decoder = *m_doubles;
    return ReadRun<double>(
        n,
        [&decoder](Cursor& cursor, double& value) {
            std::uint64_t bits = 0;
            if (!cursor.HasWordAfterFill() || !DecodeDouble(cursor, decoder, bits))
                return false;
            std::memcpy(&value, &bits, sizeof value);
            return true;
        },
        [this](double& value) { return ReadDoubleSlow(value); }, store);
}

template <class Width, class Take, class ReadOne>
bool KvgDeserialization::ReadFields(std::uint32_t n, Width&& width, Take&& take, ReadOne&& readOne) {
    Cursor cursor = m_stream->GetCursor();
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t w = width(i);
        if (w == kEndFields) {
            m_stream->PutCursor(cursor);
            return false;
        }
        if (w == 0) {
            take(i, w, 0u);
            continue;
        }
        // Fewer than 32 bits held: the fill cannot overrun the held word.
        if (cursor.held < w)
            cursor.Fill();
        if (cursor.held < w) {
            m_stream->PutCursor(cursor);
            if (!readOne(i, w))
                return false;
            cursor = m_stream->GetCursor();
            continue;
        }
        const std::uint32_t bits = static_cast<std::uint32_t>(cursor.bits >> (64 - w));
        cursor.Skip(w);
        take(i, w, bits);
    }
    m_stream->PutCursor(cursor);
    return true;
}
