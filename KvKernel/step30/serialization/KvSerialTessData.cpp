#include "KvKernel/step30/serialization/KvSerialTessData.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvMessages.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvFaceTessData.h"
#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"
#include "KvKernel/step30/KvTessEntityKinds.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvGraphicsReader.h"
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Doubles beyond the float range become infinities rather than undefined conversions.
float Narrow(double value) {
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

// The storage of an array read element by element grows with what the stream really delivers, not with the count
// it announces: the count is only checked against an upper bound of what the stream could still hold.
constexpr std::uint32_t kFirstReserve = 1024;

// The capacity a full array grows to: doubled (from kFirstReserve), up to the announced count.
template <class Array> std::uint32_t GrownCapacity(const Array& array, std::uint32_t announced) {
    const std::uint64_t doubled = std::uint64_t(array.GetCapacity()) * 2;
    const std::uint64_t wanted = doubled < kFirstReserve ? kFirstReserve : doubled;
    return std::uint32_t(wanted < announced ? wanted : announced);
}

template <class Array> void GrowForRead(Array& array, std::uint32_t announced) {
    if (array.GetCount() == array.GetCapacity())
        array.Reserve(GrownCapacity(array, announced));
}

// GrowForRead for a run that writes every new slot: the grown part is not zero-filled first.
template <class Array> void GrowForRun(Array& array, std::uint32_t announced) {
    if (array.GetCount() == array.GetCapacity())
        array.ReserveUnfilled(GrownCapacity(array, announced));
}

template <class Array, class Value> void AppendRead(Array& array, std::uint32_t announced, const Value& value) {
    GrowForRead(array, announced);
    array.Append(value);
}

// The UnsignedInteger count of an array, checked against the stream (each element at least one bit) and the
// array's limit; the array is emptied, its storage kept.
template <class Array> [[nodiscard]] bool ReadArrayCount(KvgDeserialization& context, Array& array, std::uint32_t& n) {
    if (!context.ReadUnsignedInteger(n) || !context.CheckCount(n, 1) || n > Array::kCapacityLimit)
        return false;
    array.Reset();
    return true;
}

// UnsignedInteger n, then n elements read by readOne.
template <class Array, class ReadOne>
[[nodiscard]] bool ReadCountedArray(KvgDeserialization& context, Array& array, ReadOne readOne) {
    std::uint32_t n = 0;
    if (!ReadArrayCount(context, array, n))
        return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        typename Array::ElementType value{};
        if (!readOne(value))
            return false;
        AppendRead(array, n, value);
    }
    return true;
}

// The same with the elements decoded as runs by readRun(count, store), straight into the storage as it grows.
template <class Array, class ReadRun>
[[nodiscard]] bool ReadCountedRun(KvgDeserialization& context, Array& array, ReadRun readRun) {
    std::uint32_t n = 0;
    if (!ReadArrayCount(context, array, n))
        return false;
    while (array.GetCount() < n) {
        const std::uint32_t filled = array.GetCapacity();
        GrowForRun(array, n);
        const std::uint32_t from = array.GetCount();
        const std::uint32_t to = array.GetCapacity() < n ? array.GetCapacity() : n;
        typename Array::ElementType* out = array.GetData() + from;
        std::uint32_t stored = 0;
        const bool ok = readRun(to - from, [&](const auto& value) { out[stored++] = value; });
        array.Resize(from + stored);
        if (!ok) {
            // The grown slots the run did not reach are zero, as in storage that grew filled.
            const std::uint32_t end = from + stored > filled ? from + stored : filled;
            std::fill(array.GetData() + end, array.GetData() + array.GetCapacity(), typename Array::ElementType{});
            return false;
        }
    }
    return true;
}

[[nodiscard]] bool ReadFloats(KvgDeserialization& context, KvgArrayOfFloat& array) {
    return ReadCountedRun(context, array, [&](std::uint32_t count, auto&& store) {
        return context.ReadDoubles(count, [&](double value) { store(Narrow(value)); });
    });
}

[[nodiscard]] bool ReadUInts(KvgDeserialization& context, KvgArrayOfUInt& array) {
    return ReadCountedRun(
        context, array, [&](std::uint32_t count, auto&& store) { return context.ReadUnsignedIntegers(count, store); });
}

// UnsignedIntegers kept as their low 16 bits.
[[nodiscard]] bool ReadUShorts(KvgDeserialization& context, KvgArrayOfUShort& array) {
    return ReadCountedArray(context, array, [&](std::uint16_t& out) {
        std::uint32_t value = 0;
        if (!context.ReadUnsignedInteger(value))
            return false;
        out = std::uint16_t(value);
        return true;
    });
}

// A colour block of n colours of k bytes after its flag byte; the count is checked against the stream (the first
// colour takes k Characters, every further one at least its Boolean) before the bytes are taken.
bool SizeColourArray(KvgDeserialization& context, KvgArrayOfByte& colours, std::uint64_t n, std::uint32_t k,
                     std::uint8_t flags) {
    if (!context.CheckCount(n, 1) || n > (KvgArrayOfByte::kCapacityLimit - 1) / k)
        return false;
    colours.Clear();
    colours.Resize(std::uint32_t(n * k + 1));
    colours.GetData()[0] = flags;
    return true;
}

} // namespace

[[nodiscard]] bool ReadVertexColours(KvgDeserialization& context, std::uint32_t k, KvgArrayOfByte& colours) {
    const std::uint32_t size = colours.GetCount();
    if (size == 0)
        return true;
    const std::uint32_t n = (size - 1) / k;
    std::uint8_t scratch[4];
    std::uint8_t* colour = n > 0 ? colours.GetData() + 1 : scratch;
    for (std::uint32_t j = 0; j < k; ++j) {
        if (!context.ReadCharacter(colour[j]))
            return false;
    }
    // The further colours are decoded in the stream's held bits while a whole colour is held, else read one
    // field at a time (which refills, or fails where the data ends).
    KvDeserializationStream& stream = *context.GetStream();
    KvDeserializationStream::Cursor cursor = stream.GetCursor();
    const std::uint32_t colourBits = 1 + 8 * k;
    for (std::uint32_t i = 1; i < n; ++i) {
        std::uint8_t* next = colour + k;
        cursor.Fill();
        if (cursor.held >= colourBits) {
            const std::uint64_t bits = cursor.bits;
            if (bits >> 63) {
                std::memcpy(next, colour, k);
                cursor.Skip(1);
            } else {
                for (std::uint32_t j = 0; j < k; ++j)
                    next[j] = static_cast<std::uint8_t>(bits >> (55 - 8 * j));
                cursor.Skip(colourBits);
            }
            colour = next;
            continue;
        }
        stream.PutCursor(cursor);
        std::uint8_t same = 0;
        if (!context.ReadBoolean(same))
            return false;
        if (same) {
            std::memcpy(next, colour, k);
        } else {
            for (std::uint32_t j = 0; j < k; ++j) {
                if (!context.ReadCharacter(next[j]))
                    return false;
            }
        }
        cursor = stream.GetCursor();
        colour = next;
    }
    stream.PutCursor(cursor);
    return true;
}

bool KvBaseTessData::Read(KvDeserialization& context) {
    std::uint8_t calculated = 0;
    if (!context.ReadBoolean(calculated))
        return KV_READ_FAIL(context);
    SetFlag(kIsCalculated, calculated != 0);
    if (!ReadFloats(context, m_coordinates))
        return KV_READ_FAIL(context);
    if (!context.ReadSchemaExtension(171))
        return KV_READ_FAIL(context);
    return true;
}

bool Kv3DTessData::Read(KvDeserialization& context) {
    if (!KvBaseTessData::Read(context))
        return KV_READ_FAIL(context);
    const std::uint32_t version = context.GetVersion();
    std::uint8_t hasFaces = 0;
    if (!context.ReadBoolean(hasFaces))
        return KV_READ_FAIL(context);
    std::uint8_t hasLoops = hasFaces;
    if (version >= kVersionTessLoopsFlag && !context.ReadBoolean(hasLoops))
        return KV_READ_FAIL(context);
    SetFlag(kHasFaces, hasFaces != 0);
    SetFlag(kHasLoops, hasLoops != 0);
    if (version >= kVersionRecalculateNormals) {
        if (!context.ReadBoolean(m_mustRecalculateNormals))
            return KV_READ_FAIL(context);
        if (m_mustRecalculateNormals) {
            double angle = 0.0;
            if (!context.ReadCharacter(m_recalculationFlags) || !context.ReadDouble(angle))
                return KV_READ_FAIL(context);
            m_smoothingAngle = Narrow(angle);
        }
    }
    if (!ReadFloats(context, m_normals))
        return KV_READ_FAIL(context);
    if (!ReadUInts(context, m_wireIndices))
        return KV_READ_FAIL(context);
    KvgArrayOfUInt stored;
    if (!ReadUInts(context, stored))
        return KV_READ_FAIL(context);

    std::uint32_t faceCount = 0;
    if (!context.ReadUnsignedInteger(faceCount) || !context.CheckCount(faceCount, 1) ||
        faceCount > KvgArrayOfFaceTessData::kCapacityLimit)
        return KV_READ_FAIL(context);
    m_faces.Free();
    for (std::uint32_t i = 0; i < faceCount; ++i) {
        std::uint32_t type = 0;
        if (!context.ReadUnsignedInteger(type))
            return KV_READ_FAIL(context);
        AppendRead(m_faces, faceCount, KvFaceTessData());
        if (type == KvFaceTessData::kPRCType) {
            if (!m_faces[int(i)].Read(context))
                return KV_READ_FAIL(context);
        } else if (!context.ReadUnknownBySchema(type)) {
            // A record of another type that the schema cannot read past; the schema reader set the status.
            return KV_READ_FAIL(context, kKvReadStatusKept);
        }
    }

    if (!ReadFloats(context, m_textures))
        return KV_READ_FAIL(context);
    if (version < kVersionRecalculateNormals) {
        double angle = 0.0;
        if (!context.ReadDouble(angle))
            return KV_READ_FAIL(context);
        m_smoothingAngle = Narrow(angle);
    }
    if (!context.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(context);

    const bool recalculate = m_mustRecalculateNormals != 0;
    if (!CheckFaceTessData(stored, recalculate))
        return KV_READ_FAIL(context);
    if (stored.IsEmpty())
        m_triangulatedIndices.Clear();
    else if (!recalculate)
        m_triangulatedIndices = static_cast<KvgArrayOfUInt&&>(stored);
    else
        ExpandTriangulatedIndices(stored);
    DropNonFiniteData();
    return true;
}

namespace {

// The positions the faces give their normals, one bit each, and the largest position any corner takes.
class NormalPositions {
public:
    void Mark(std::uint32_t position) {
        Reach(position);
        MarkReached(position);
    }
    // Room for the marks up to the position, and a mark where room has been made.
    void Reach(std::uint32_t position) {
        const std::size_t word = position / 64;
        if (word >= m_words.size())
            m_words.resize(std::max(2 * m_words.size(), word + 1));
    }
    void MarkReached(std::uint32_t position) { m_words[position / 64] |= std::uint64_t(1) << (position % 64); }
    // The marks of positions 64 w to 64 w + 63, the lowest first.
    std::uint64_t Word(std::uint32_t w) const { return m_words[w]; }
    void See(std::uint32_t position) { m_last = position > m_last ? position : m_last; }
    std::uint32_t Last() const { return m_last; }
    // Room for every position up to the largest seen.
    void Cover() { m_words.resize(std::size_t(m_last) / 64 + 1); }
    // Marked positions.
    std::uint64_t Count() const {
        std::uint64_t count = 0;
        for (std::uint64_t word : m_words)
            count += static_cast<std::uint64_t>(__builtin_popcountll(word));
        return count;
    }

private:
    std::vector<std::uint64_t> m_words;
    std::uint32_t m_last = 0;
};

// A face of plain or textured triangles alone (a normal per corner): corner j takes 2 + t entries from the face's
// start, its normal first and its point last. Other faces go through the walk.
bool MarkTriangleFace(const KvFaceTessData& face, NormalPositions& marks) {
    const std::uint16_t kinds = face.GetUsedEntities() & kKvTessAllEntityKinds;
    if (kinds != kKvTessTriangles && kinds != kKvTessTexturedTriangles)
        return false;
    const std::uint64_t textures = kinds == kKvTessTexturedTriangles ? face.GetTextureIndexesPerVertex() : 0;
    const std::uint64_t stride = 2 + textures;
    const std::uint64_t corners = 3 * std::uint64_t(face.GetTriangulatedSize(0));
    if (corners == 0)
        return true;
    // The last corner's point takes the face's largest position and its normal the largest mark.
    const std::uint64_t start = face.GetStartTriangulated();
    const std::uint64_t lastNormal = start + (corners - 1) * stride;
    marks.See(std::uint32_t(lastNormal + 1 + textures));
    marks.Reach(std::uint32_t(lastNormal));
    for (std::uint64_t at = start; at <= lastNormal; at += stride)
        marks.MarkReached(std::uint32_t(at));
    return true;
}

} // namespace

void Kv3DTessData::ExpandTriangulatedIndices(KvgArrayOfUInt& stored) {
    // The checked records place every position below the largest index array, so the expanded list fits.
    // One walk finds the largest position and marks the positions the normal indices take.
    std::uint32_t positions[6];
    NormalPositions marks;
    for (const KvFaceTessData& face : m_faces) {
        if (MarkTriangleFace(face, marks))
            continue;
        KvTessDataIteratorTriangleNormal walk(&face, nullptr, nullptr, nullptr, KvTessDataIterator::kFaceStyle, 0);
        while (walk.NextTrianglePositions(positions) == 0) {
            for (std::uint32_t position : positions)
                marks.See(position);
            for (int c = 0; c < 3; ++c)
                marks.Mark(positions[2 * c + 1]);
        }
    }
    marks.Cover();
    const std::uint32_t last = marks.Last();
    const std::uint64_t unmarked = std::uint64_t(last) + 1 - marks.Count();
    m_triangulatedIndices.Clear();
    if (unmarked > stored.GetCount()) {
        // A record emptied by the check leaves its stored entries in the list, and the faces after it no longer
        // line up with them: none of the faces can be trusted.
        for (KvFaceTessData& face : m_faces)
            face.Empty();
        GetReportTable().printWarning(
            nullptr, GetMessageFormat(u"STEP:2800", u"A tessellation whose stored triangles do not match its "
                                                    u"faces has been left without triangles.\n"));
    } else {
        // The stored list grows into the expanded one where it lies: the k-th unmarked position is at least k,
        // so filling from the top down never overwrites a stored value still to be placed.
        m_triangulatedIndices = static_cast<KvgArrayOfUInt&&>(stored);
        // Every position up to the last is written below, so the grown part needs no zero fill.
        m_triangulatedIndices.ReserveUnfilled(last + 1);
        m_triangulatedIndices.Resize(last + 1);
        std::uint32_t* out = m_triangulatedIndices.GetData();
        std::uint64_t next = unmarked;
        for (std::uint64_t word = std::uint64_t(last / 64) + 1; word-- > 0;) {
            const std::uint64_t marked = marks.Word(std::uint32_t(word));
            const std::uint32_t top = word == last / 64 ? last % 64 : 63;
            for (std::uint32_t bit = top + 1; bit-- > 0;)
                out[64 * word + bit] = (marked >> bit) & 1 ? 0 : out[--next];
        }
    }
    for (int i = 0; i < 3; ++i)
        m_normals.Append(0.0f);
}

bool Kv3DTessData::ReadCompressed(KvDeserialization& context) {
    return ReadCompressed3DTessData(context, *this);
}

bool KvFaceTessData::Read(KvDeserialization& context) {
    if (!ReadCountedArray(context, m_lineAttributes,
                          [&](std::uint16_t& out) { return ReadLineStyleIndex(context, out); }))
        return KV_READ_FAIL(context);
    if (!context.ReadUnsignedInteger(m_startWire) || !ReadUShorts(context, m_wireSizes))
        return KV_READ_FAIL(context);
    std::uint32_t value = 0;
    if (!context.ReadUnsignedInteger(value))
        return KV_READ_FAIL(context);
    m_usedEntities = std::uint16_t(value);
    if (!context.ReadUnsignedInteger(m_startTriangulated) || !ReadUInts(context, m_triangulatedSizes))
        return KV_READ_FAIL(context);
    if (!context.ReadUnsignedInteger(value))
        return KV_READ_FAIL(context);
    m_texturesPerVertex = std::uint16_t(value);

    std::uint8_t hasColours = 0;
    if (!context.ReadBoolean(hasColours))
        return KV_READ_FAIL(context);
    m_vertexColours.Clear();
    if (hasColours) {
        std::uint8_t rgba = 0, optimised = 0;
        if (!context.ReadBoolean(rgba))
            return KV_READ_FAIL(context);
        const std::uint32_t k = rgba ? 4 : 3;
        if (!SizeColourArray(context, m_vertexColours, GetVertexCount(), k, rgba ? kColoursRGBA : 0))
            return KV_READ_FAIL(context);
        if (!context.ReadBoolean(optimised) || optimised)
            return KV_READ_FAIL(context);
        if (!ReadVertexColours(context, k, m_vertexColours))
            return KV_READ_FAIL(context);
    }
    if (!m_lineAttributes.IsEmpty()) {
        if (!context.ReadUnsignedInteger(value))
            return KV_READ_FAIL(context);
        m_behaviour = std::uint16_t(value);
    }
    if (!context.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(context);
    return true;
}

bool Kv3DWireTessData::Read(KvDeserialization& context) {
    if (!KvBaseTessData::Read(context))
        return KV_READ_FAIL(context);
    if (!ReadUInts(context, m_wireIndices))
        return KV_READ_FAIL(context);
    std::uint8_t hasColours = 0;
    if (!context.ReadBoolean(hasColours))
        return KV_READ_FAIL(context);
    m_wireColours.Clear();
    if (hasColours) {
        std::uint8_t rgba = 0, perSegment = 0, optimised = 0;
        if (!context.ReadBoolean(rgba) || !context.ReadBoolean(perSegment))
            return KV_READ_FAIL(context);
        const std::uint32_t k = rgba ? 4 : 3;
        const std::uint8_t flags = (rgba ? kColoursRGBA : 0) | (perSegment ? kColoursPerSegment : 0);
        if (!SizeColourArray(context, m_wireColours, CountColourEntries(perSegment != 0), k, flags))
            return KV_READ_FAIL(context);
        if (!context.ReadBoolean(optimised) || optimised)
            return KV_READ_FAIL(context);
        if (!ReadVertexColours(context, k, m_wireColours))
            return KV_READ_FAIL(context);
    }
    if (!context.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(context);
    CheckWireIndices();
    DropNonFiniteData();
    return true;
}
