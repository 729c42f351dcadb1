/*
 * Parses the compressed tessellation from its bit stream into the reader's member arrays and
 * drives the whole read of one entity. ReadCompressed3DTessData runs ReadHeader, which takes the
 * sections in stream order, then Decode, and finally checks the filled target. The sections carry
 * no positions of their own, so each read must consume exactly its bits or the ones after it go
 * wrong. Earlier sections also size later ones: the face indexes give m_faceCount, the reuse flags
 * give m_reusedCount. The helpers at the top read arrays either Huffman-coded or raw, and
 * functions report failure with -1.
 */
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/QZBitArray.h"
#include "KvKernel/step30/serialization/QZFieldRuns.h"
#include "KvKernel/step30/serialization/QZTessNormals.h"
#include "KvKernel/step30/serialization/QZTessPools.h"
#include "KvKernel/step30/serialization/THuffman.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <cstring>

namespace {

// The compressed tessellation type.
constexpr std::uint32_t kCompressedTessType = 173;

KvgDeserialization& Reader(KvQZDeserialization& stream) {
    return *stream.GetDeserialization();
}

// The symbols are moved out only after a successful decode, so on failure the caller's array stays
// as it was. Callers pass raw as 0 for signed width lists and 1 for bytes and 16-bit values.
template <class T>
int ReadHuffman(KvQZDeserialization& stream, std::int8_t bits, std::uint8_t raw, KvgArray<T>& symbols) {
    QZBitArray array;
    if (array.Read(Reader(stream)) != 0)
        return -1;
    THuffman<T> huffman(bits, raw, array);
    if (!huffman.Decode())
        return -1;
    symbols = std::move(huffman.GetSymbols());
    return 0;
}

// Bytes Huffman-coded over 8-bit or narrower symbols, or raw.
int ReadByteArray(KvQZDeserialization& stream, bool huffman, std::int8_t bits, std::uint8_t raw,
                  KvgArrayOfByte& bytes) {
    if (!huffman)
        return ReadRawByteArray(stream, bytes);
    KvgArray<std::int8_t> symbols;
    if (ReadHuffman(stream, bits, raw, symbols) != 0)
        return -1;
    bytes.Resize(0);
    bytes.Resize(symbols.GetCount());
    // memcpy needs valid pointers even for a length of zero, so an empty array skips it. The copy
    // keeps the bit pattern: symbol -1 becomes byte 255.
    if (symbols.GetCount())
        std::memcpy(bytes.GetData(), symbols.GetData(), symbols.GetCount());
    return 0;
}

// A list of signed widths: Huffman-coded 6-bit two's-complement symbols, or raw bytes taken as signed.
int ReadWidthList(KvQZDeserialization& stream, bool huffman, KvgArray<std::int8_t>& widths) {
    if (huffman)
        return ReadHuffman(stream, 6, 0, widths);
    KvgArrayOfByte bytes;
    if (ReadRawByteArray(stream, bytes) != 0)
        return -1;
    widths.Resize(0);
    widths.Resize(bytes.GetCount());
    if (bytes.GetCount())
        std::memcpy(widths.GetData(), bytes.GetData(), bytes.GetCount());
    return 0;
}

// Bytes of eight Booleans read in one field (the first highest): each in reverse bit order, and as eight bytes of
// 0 or 1 in reading order.
struct BooleanBytes {
    // For b = 0xB0 (1011 0000) the Booleans read are 1, 0, 1, 1, 0, 0, 0, 0: spread holds them in
    // that order, and reversed is 0x0D, with the first Boolean in the lowest bit.
    std::uint8_t reversed[256] = {};
    std::uint8_t spread[256][8] = {};
    constexpr BooleanBytes() {
        for (std::uint32_t b = 0; b < 256; ++b) {
            for (std::uint32_t k = 0; k < 8; ++k) {
                const std::uint32_t bit = (b >> (7 - k)) & 1u;
                reversed[b] |= static_cast<std::uint8_t>(bit << k);
                spread[b][k] = static_cast<std::uint8_t>(bit);
            }
        }
    }
};
// Built at compile time, so there is no start-up cost or initialisation order to mind.
constexpr BooleanBytes kBooleanBytes;

// count Booleans, eight at a time while they are held: take(i, byte) gets Booleans 8i to 8i + 7 as one byte, the
// first highest. readOne(j) reads Boolean j alone through the one-value reader, for the bytes the buffer does not
// hold and for the last few; a failure there stops the run where the one-value reads would.
template <class Take, class ReadOne>
bool ReadBooleanRun(KvQZDeserialization& stream, std::uint32_t count, Take&& take, ReadOne&& readOne) {
    const auto readEach = [&readOne](std::uint32_t from, std::uint32_t n) {
        for (std::uint32_t j = from; j < from + n; ++j) {
            if (!readOne(j))
                return false;
        }
        return true;
    };
    // For a count of 20, two bytes cover Booleans 0 to 15 and readEach(16, 4) takes the rest. The
    // && keeps the tail from being read after a failed byte, and a count below 8 goes through the
    // tail alone.
    return ReadFixedFields(stream, count / 8, 8, take, [&readEach](std::uint32_t i) { return readEach(8 * i, 8); }) &&
           readEach(count - count % 8, count % 8);
}

// UnsignedInteger count, then per value two Characters, low byte first.
int ReadRawU16(KvQZDeserialization& stream, KvgArrayOfUShort& values) {
    std::uint32_t count = 0;
    if (!stream.ReadUnsignedInteger(count) || !Reader(stream).CheckCount(count, 16))
        return -1;
    values.Resize(0);
    values.Resize(count);
    std::uint16_t* out = values.GetData();
    // A 16-bit field has the first Character in its upper half, so the halves are swapped.
    // Characters 0x34, 0x12 arrive as 0x3412 and are stored as 0x1234, the same as lo + 256 * hi
    // in the one-value path. The two paths must agree, since either may serve a given value.
    const bool read = ReadFixedFields(
        stream, count, 16,
        [out](std::uint32_t i, std::uint32_t bits) { out[i] = static_cast<std::uint16_t>((bits >> 8) | (bits << 8)); },
        [&stream, out](std::uint32_t i) {
            std::uint8_t lo = 0, hi = 0;
            if (!stream.ReadCharacter(lo) || !stream.ReadCharacter(hi))
                return false;
            out[i] = static_cast<std::uint16_t>(lo + 256 * hi);
            return true;
        });
    return read ? 0 : -1;
}

// The bits argument matters to the Huffman form alone; raw values take 16 bits each whatever it
// says.
int ReadU16Array(KvQZDeserialization& stream, bool huffman, std::int8_t bits, KvgArrayOfUShort& values) {
    if (!huffman)
        return ReadRawU16(stream, values);
    KvgArray<std::int16_t> symbols;
    if (ReadHuffman(stream, bits, 1, symbols) != 0)
        return -1;
    values.Resize(0);
    values.Resize(symbols.GetCount());
    // The symbols are signed but the values are not: copying the bits turns a symbol of -1 back
    // into 65535.
    if (symbols.GetCount())
        std::memcpy(values.GetData(), symbols.GetData(), sizeof(std::uint16_t) * symbols.GetCount());
    return 0;
}

// count Booleans into bytes of 0 or 1.
int ReadBooleans(KvQZDeserialization& stream, std::uint32_t count, KvgArrayOfByte& flags) {
    if (!Reader(stream).CheckCount(count, 1))
        return -1;
    flags.Resize(0);
    flags.Resize(count);
    std::uint8_t* out = flags.GetData();
    const bool read = ReadBooleanRun(
        stream, count,
        [out](std::uint32_t i, std::uint32_t byte) {
            // Byte i fills flags 8i to 8i + 7 in one copy, so i = 2 writes flags 16 to 23.
            // ReadBooleanRun passes whole bytes only, which keeps the copy inside the array.
            std::memcpy(out + 8 * std::size_t(i), kBooleanBytes.spread[byte], 8);
        },
        [&stream, out](std::uint32_t j) { return stream.ReadBoolean(out[j]); });
    return read ? 0 : -1;
}

// Stands in for flags the stream leaves out, so that later lookups by face find a 0 without asking
// whether the section was present. Clearing first drops values from an earlier fill.
void Zeros(std::uint32_t count, KvgArrayOfByte& flags) {
    flags.Clear();
    flags.Resize(count);
}

} // namespace

// Outside the unnamed namespace, so other source files can link to it. The layout is an
// UnsignedInteger count, then one Character per byte; the count is checked before it sizes the
// array.
int ReadRawByteArray(KvQZDeserialization& stream, KvgArrayOfByte& bytes) {
    std::uint32_t count = 0;
    if (!stream.ReadUnsignedInteger(count) || !Reader(stream).CheckCount(count, 8))
        return -1;
    bytes.Resize(0);
    bytes.Resize(count);
    std::uint8_t* out = bytes.GetData();
    const bool read = ReadFixedFields(
        stream, count, 8, [out](std::uint32_t i, std::uint32_t byte) { out[i] = static_cast<std::uint8_t>(byte); },
        [&stream, out](std::uint32_t i) { return stream.ReadCharacter(out[i]); });
    return read ? 0 : -1;
}

// Neither the stream nor the target is owned; both must outlive the reader, and the target must
// not be null by the time Output runs.
QZKv3DTessDataReader::QZKv3DTessDataReader(KvQZDeserialization& stream, Kv3DTessData* target)
    : m_stream(stream), m_target(target) {}

// Releasing here covers the early returns too: a read that fails halfway still gives up its pools.
QZKv3DTessDataReader::~QZKv3DTessDataReader() {
    ReleaseWork();
}

// Can be called more than once: m_pools is null after the first call, and the rest is then
// skipped.
void QZKv3DTessDataReader::ReleaseWork() {
    m_uvVertices.Clear();
    if (m_pools) {
        // The current pools are a shared setting outside this object. It is reset before the
        // delete so that it can't dangle, and only if it still points to this reader's pools, so
        // that another's stay in place.
        if (GetQZTessPools() == m_pools)
            SetQZTessPools(nullptr);
        delete m_pools;
        m_pools = nullptr;
    }
}

int QZKv3DTessDataReader::ReadHeader() {
    KvQZDeserialization& in = m_stream;
    double tolerance = 0.0;
    if (!in.ReadBoolean(m_isCalculated) || !in.ReadBoolean(m_hasFaces) || !in.ReadDouble(tolerance))
        return -1;
    // The quantum is a hundredth of the tolerance: 0.05 gives 0.0005.
    SetQZQuantum(tolerance / 100.0);
    SetQZTolerance(tolerance);

    // Streams older than kVersionAdditionalFields have no origin and keep this zero.
    m_origin = PrcPt{};
    if (in.GetVersion() >= kVersionAdditionalFields) {
        double* axes[3] = {&m_origin.x, &m_origin.y, &m_origin.z};
        for (double* axis : axes) {
            std::uint32_t word = 0;
            for (std::uint32_t g = 0; g < 4; ++g) {
                std::uint32_t byte = 0;
                if (!in.ReadBits(8, byte))
                    return -1;
                // Each float comes as four bytes, lowest first: 00, 00, 80, 3F build 0x3F800000,
                // which is 1.0. The memcpy below reinterprets the bits without breaking the
                // aliasing rules.
                word |= byte << (8 * g);
            }
            float value = 0.0f;
            std::memcpy(&value, &word, sizeof value);
            *axis = value;
        }
    }

    if (ReadCoordinates() != 0)
        return -1;
    std::uint8_t huffman = 0;
    if (!in.ReadBoolean(huffman) || ReadByteArray(in, huffman != 0, 2, 1, m_masks) != 0)
        return -1;
    if (ReadFaceIndexes() != 0)
        return -1;
    std::uint32_t count = 0;
    if (!in.ReadUnsignedInteger(count) || ReadBooleans(in, count, m_reuseFlags) != 0)
        return -1;
    m_reusedCount = 0;
    // Each flag is 0 or 1, so the sum is the number of set flags: 1, 0, 1, 1 gives 3.
    // ReadReusedIndexes depends on this count for both the list's form and its length.
    for (std::uint8_t flag : m_reuseFlags)
        m_reusedCount += flag;
    if (ReadReusedIndexes() != 0 || ReadNormals() != 0 || ReadFaceAttributes() != 0)
        return -1;
    // The schema's data of newer versions; its outcome does not change the entity's.
    (void)Reader(in).ReadSchemaExtension(kCompressedTessType);
    return 0;
}

// All the widths come first, then the values, one signed field per width; the length of the width
// list is therefore the number of values.
int QZKv3DTessDataReader::ReadCoordinates() {
    std::uint8_t huffman = 0;
    KvgArray<std::int8_t> widths;
    if (!m_stream.ReadBoolean(huffman) || ReadWidthList(m_stream, huffman != 0, widths) != 0 ||
        !Reader(m_stream).CheckCount(widths.GetCount(), 1))
        return -1;
    m_coordinates.Resize(0);
    m_coordinates.Resize(widths.GetCount());
    const std::int8_t* width = widths.GetData();
    std::int32_t* out = m_coordinates.GetData();
    const bool read = ReadSignedFields(
        m_stream, widths.GetCount(),
        [width](std::uint32_t i) {
            // Only widths of 1 to 32 bits fit the 32-bit output; anything else returns kEndFields
            // instead of a width.
            return width[i] < 1 || width[i] > 32 ? KvgDeserialization::kEndFields
                                                 : static_cast<std::uint32_t>(width[i]);
        },
        [out](std::uint32_t i, std::int32_t value) { out[i] = value; });
    return read ? 0 : -1;
}

// Steps 2, 1, 0 give widths 2, 3, 3; if the fields read are 1, 3, -2, the faces are 1, 4, 2 and
// m_faceCount becomes 5. The list has one entry per triangle.
int QZKv3DTessDataReader::ReadFaceIndexes() {
    std::uint8_t huffman = 0;
    KvgArray<std::int8_t> list;
    if (!m_stream.ReadBoolean(huffman) || ReadWidthList(m_stream, huffman != 0, list) != 0 ||
        !Reader(m_stream).CheckCount(list.GetCount(), 1))
        return -1;
    m_faceIndexes.Resize(0);
    m_faceIndexes.Resize(list.GetCount());
    // Each width and value is the previous one plus the one read.
    const std::int8_t* step = list.GetData();
    std::int32_t* out = m_faceIndexes.GetData();
    std::int32_t width = 0;
    // Unsigned, because a sum of arbitrary stream values may overflow, which is undefined for
    // signed integers and wraps here.
    std::uint32_t sum = 0;
    // Starting at 0 means an empty list still yields a face count of 1.
    std::int32_t largest = 0;
    const bool read = ReadSignedFields(
        m_stream, list.GetCount(),
        [step, &width](std::uint32_t i) {
            width += step[i];
            return width < 1 || width > 32 ? KvgDeserialization::kEndFields : static_cast<std::uint32_t>(width);
        },
        [out, &sum, &largest](std::uint32_t i, std::int32_t value) {
            sum += static_cast<std::uint32_t>(value);
            const std::int32_t face = static_cast<std::int32_t>(sum);
            out[i] = face;
            if (face > largest)
                largest = face;
        });
    if (!read)
        return -1;
    // Face records and per-face arrays are sized by the largest face index: allow faces without triangles, but
    // not without bound.
    if (static_cast<std::uint64_t>(largest) >= std::uint64_t(list.GetCount()) + kMaxFacesWithoutTriangles)
        return -1;
    m_faceCount = static_cast<std::uint32_t>(largest) + 1;
    return 0;
}

int QZKv3DTessDataReader::ReadReusedIndexes() {
    KvgArray<std::int8_t> list;
    // The stream has no Huffman flag here: the form follows from the count, raw up to three
    // indexes and Huffman from four. A list of any other length than m_reusedCount is refused, as
    // the fields below are counted by it.
    if (ReadWidthList(m_stream, m_reusedCount > 3, list) != 0 || list.GetCount() != m_reusedCount)
        return -1;
    m_reusedIndexes.Resize(0);
    m_reusedIndexes.Resize(m_reusedCount);
    const std::int8_t* step = list.GetData();
    std::uint32_t* out = m_reusedIndexes.GetData();
    std::int32_t width = 0;
    std::uint32_t index = 0;
    const bool read = ReadSignedFields(
        m_stream, m_reusedCount,
        [step, &width](std::uint32_t i) {
            width += step[i];
            return width < 1 || width > 32 ? KvgDeserialization::kEndFields : static_cast<std::uint32_t>(width);
        },
        [out, &index](std::uint32_t i, std::int32_t value) {
            // A negative difference works through unsigned wrap-around: index 10 and value -3 give
            // 7.
            index += static_cast<std::uint32_t>(value);
            out[i] = index;
        });
    return read ? 0 : -1;
}

int QZKv3DTessDataReader::ReadNormals() {
    KvQZDeserialization& in = m_stream;
    if (!in.ReadBoolean(m_mustRecalculateNormals))
        return -1;
    // Normals to be recalculated are not stored: the stream has an orientation flag per triangle,
    // the smoothing angle and a flags byte instead. The function returns before the angle
    // sections, which this form lacks.
    if (m_mustRecalculateNormals) {
        double smoothing = 0.0;
        if (ReadBooleans(in, m_faceIndexes.GetCount(), m_orientation) != 0 || !in.ReadDouble(smoothing) ||
            !in.ReadCharacter(m_recalculationFlags))
            return -1;
        m_smoothingAngle = static_cast<float>(smoothing);
        Zeros(m_faceCount, m_faceSingleNormal);
        return 0;
    }
    std::uint8_t bits = 0;
    // This width also serves as the Huffman symbol width of the angles below; at most 15 bits stay
    // non-negative in a 16-bit signed symbol.
    if (!in.ReadCharacter(bits) || bits < 1 || bits > 15)
        return -1;
    SetNormalAngleBits(bits);
    std::uint32_t count = 0;
    if (!in.ReadUnsignedInteger(count) || !Reader(in).CheckCount(count, 1))
        return -1;
    m_normalBits = QZBitSequence();
    // The extra byte makes room for a partial last one: 20 bits need 3 bytes, 20 / 8 + 1.
    m_normalBits.bytes.Reserve(count / 8 + 1);
    // Both callbacks ignore their index and append, so they rely on the Booleans arriving in
    // order. Whole bytes are reversed first, because the field has its first Boolean highest.
    QZBitSequence& sequence = m_normalBits;
    // Each bit a Boolean, appended as it is read (the sequence holds its first bit lowest).
    if (!ReadBooleanRun(
            in, count,
            [&sequence](std::uint32_t, std::uint32_t byte) { sequence.AppendByte(kBooleanBytes.reversed[byte]); },
            [&in, &sequence](std::uint32_t) {
                std::uint8_t bit = 0;
                if (!in.ReadBoolean(bit))
                    return false;
                sequence.AppendBit(bit);
                return true;
            }))
        return -1;
    m_normalBits.Rewind();
    std::uint8_t huffman = 0;
    if (!in.ReadBoolean(huffman) || ReadU16Array(in, huffman != 0, static_cast<std::int8_t>(bits), m_normalAngles) != 0)
        return -1;
    m_angleCursor = 0;
    // Needs m_faceCount, so ReadFaceIndexes must have run.
    return ReadBooleans(in, m_faceCount, m_faceSingleNormal);
}

int QZKv3DTessDataReader::ReadFaceAttributes() {
    KvQZDeserialization& in = m_stream;
    // Without faces a single entry stands for the whole tessellation; Output then looks up entry 0
    // for every triangle.
    const std::uint32_t entries = m_hasFaces ? m_faceCount : 1;
    std::uint8_t flag = 0;

    if (!in.ReadBoolean(flag))
        return -1;
    if (!flag) {
        Zeros(entries, m_faceColour);
    } else if (ReadBooleans(in, entries, m_faceColour) != 0 || !in.ReadBoolean(flag) ||
               ReadByteArray(in, flag != 0, 8, 1, m_colourBytes) != 0) {
        return -1;
    }

    if (!in.ReadBoolean(flag))
        return -1;
    if (!flag)
        Zeros(entries, m_faceLineAttribute);
    else if (ReadBooleans(in, entries, m_faceLineAttribute) != 0)
        return -1;

    // Read whether or not the per-face flags were present: Output takes a line record for the
    // first triangle of each face even where its flag is 0.
    if (!in.ReadBoolean(flag) || ReadU16Array(in, flag != 0, 16, m_lineAttributeValues) != 0)
        return -1;

    m_faceTextureLayers.Clear();
    m_faceTextureLayers.Resize(entries);
    std::uint8_t noTexture = 0;
    if (!in.ReadBoolean(noTexture))
        return -1;
    if (!noTexture) {
        // Widths that fail to decode leave the section without quantised values; the stream stays in step.
        if (ReadTextureSection(m_texture, in) < -1)
            return -1;
        std::uint8_t allTextured = 0;
        if (!in.ReadBoolean(allTextured))
            return -1;
        for (std::uint32_t i = 0; i < entries; ++i) {
            // With allTextured set, no per-face Booleans follow and this default of 1 holds for
            // each entry.
            std::uint8_t textured = 1;
            if (!allTextured && !in.ReadBoolean(textured))
                return -1;
            // A textured face gets one layer, which gives its triangles nine indices each in
            // Output instead of six.
            m_faceTextureLayers.GetData()[i] = textured ? 1 : 0;
        }
    }

    if (!in.ReadBoolean(flag))
        return -1;
    // The list may be shorter than the number of faces; Output compares the entry with its count
    // before using it.
    if (flag) {
        std::uint8_t huffman = 0;
        if (!in.ReadBoolean(huffman) || ReadByteArray(in, huffman != 0, 8, 1, m_faceBehaviours) != 0)
            return -1;
    }
    return 0;
}

// Output writes straight into the target, so a result of -1 can leave it partly filled.
int ReadCompressed3DTessData(KvDeserialization& context, Kv3DTessData& target) {
    QZKv3DTessDataReader reader(context.GetQZDeserialization(), &target);
    if (reader.ReadHeader() != 0 || reader.Decode() != 0)
        return -1;
    // Decoding without error is not enough: the face records and triangulated indices built from
    // stream data must also pass this check for the read to succeed.
    if (!target.CheckFaceTessData(target.GetTriangulatedIndexArray(), false))
        return -1;
    target.DropNonFiniteData();
    return 0;
}
