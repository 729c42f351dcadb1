/*
 * Reads the texture coordinate arrays of a compressed tessellation and rebuilds from them the (u,
 * v) of each triangle corner. ReadTextureSection fills the section; DecodeTriangleUV then consumes
 * it triangle by triangle through two cursors that the caller keeps. New coordinates are stored on
 * their vertex by AddVertexUV, so that later corners can name them by list position, which makes
 * the order of triangles and corners part of the data. Records and nodes come from the shared
 * pools, which must be set before anything is stored.
 */
#include "KvKernel/step30/serialization/QZTessTextureSection.h"

#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/QZFieldRuns.h"
#include "KvKernel/step30/serialization/QZTessPools.h"
#include "KvKernel/step30/serialization/THuffman.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <cmath>
#include <cstring>

namespace {

// 2^-23, the gap between 1 and the next single-precision number.
constexpr double kUVEpsilon = 1.1920928955078125e-7;

// The added 1 keeps the tolerance from vanishing near 0: it is about 1.2e-7 there and about 1.2e-4
// for values near 1000.
bool Differ(double a, double b) {
    return std::fabs(a - b) > (std::fmax(std::fabs(a), std::fabs(b)) + 1.0) * kUVEpsilon;
}

} // namespace

int ReadTextureSection(QZTessTextureSection& section, KvQZDeserialization& stream) {
    KvgDeserialization& in = *stream.GetDeserialization();
    if (section.reuseBits.Read(in) != 0)
        return -2;
    std::uint32_t count = 0;
    if (!stream.ReadUnsignedInteger(count) || !in.CheckCount(count, 5))
        return -2;
    // Emptied first, because the values read below are appended.
    section.reuseIndexes.Resize(0);
    section.reuseIndexes.Reserve(count);
    KvgArrayOfUInt& indexes = section.reuseIndexes;
    if (!ReadWidthPrefixedRun(stream, count, [&indexes](std::uint32_t index) { indexes.Append(index); }))
        return -2;
    if (!stream.ReadDouble(section.quantum))
        return -2;
    if (section.quantum == 0.0) {
        if (!stream.ReadUnsignedInteger(count) || !in.CheckCount(count, 32))
            return -2;
        section.rawValues.Resize(0);
        section.rawValues.Reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t word = 0;
            // The bytes come lowest first: 00, 00, 80, 3F make the word 0x3F800000, whose bits are
            // those of 1.0f.
            for (std::uint32_t g = 0; g < 4; ++g) {
                std::uint32_t byte = 0;
                if (!stream.ReadBits(8, byte))
                    return -2;
                word |= byte << (8 * g);
            }
            float value = 0.0f;
            std::memcpy(&value, &word, sizeof value);
            section.rawValues.Append(value);
        }
        return 0;
    }
    if (section.widthBits.Read(in) != 0)
        return -2;
    // The number of decoded widths is also the number of values: one signed field follows per
    // width.
    THuffman<std::int8_t> widths(6, 0, section.widthBits);
    if (!widths.Decode())
        return -1;
    const KvgArray<std::int8_t>& list = widths.GetSymbols();
    if (!in.CheckCount(list.GetCount(), 1))
        return -2;
    section.quantisedValues.Resize(0);
    section.quantisedValues.Reserve(list.GetCount());
    const std::int8_t* width = list.GetData();
    KvgArrayOfInt& values = section.quantisedValues;
    const bool read = ReadSignedFields(
        stream, list.GetCount(),
        [width](std::uint32_t i) {
            // A width outside 1 to 32 gives kEndFields in place of a field size.
            return width[i] < 1 || width[i] > 32 ? KvgDeserialization::kEndFields
                                                 : static_cast<std::uint32_t>(width[i]);
        },
        [&values](std::uint32_t, std::int32_t value) { values.Append(value); });
    return read ? 0 : -2;
}

bool UVChainsEqual(const QZTessUV* a, const QZTessUV* b) {
    for (; a && b; a = a->next, b = b->next) {
        if (Differ(a->u, b->u) || Differ(a->v, b->v))
            return false;
    }
    // A chain that ends early is unequal even when the shared part agrees.
    return !a && !b;
}

// New chains go to the tail because reuse indexes count from the head, so stored positions must
// not shift. The result is 0 whether or not the chain was added; callers have to look at found.
int AddVertexUV(QZTessVertex& vertex, QZTessUV* chain, std::int32_t& found) {
    found = -1;
    QZTessUVNode* last = nullptr;
    std::int32_t j = 0;
    for (QZTessUVNode* node = vertex.uvList; node; node = node->next, ++j) {
        if (UVChainsEqual(node->uv, chain)) {
            found = j;
            return 0;
        }
        last = node;
    }
    QZTessUVNode* node = GetQZTessPools()->uvNodes.Allocate();
    node->uv = chain;
    if (last)
        last->next = node;
    else
        vertex.uvList = node;
    return 0;
}

// Works in two passes: the first reads the reuse bits of all three corners and averages the
// repeated ones, the second writes the corners out in order. They can't be merged, since a new
// value at the first corner may be an offset from a mean that includes the third. On -1, textures
// and the vertex lists may already hold part of the triangle.
int DecodeTriangleUV(QZTessTextureSection& section, QZTessVertex& lo, QZTessVertex& hi, QZTessVertex& added,
                     std::uint32_t layers, std::uint32_t& reuseCursor, std::uint32_t& valueCursor,
                     KvgArrayOfDouble& textures) {
    if (layers == 0)
        return 0;
    // A face has at most one texture layer; the per-corner state below holds that one.
    if (layers != 1)
        return -1;
    QZTessVertex* corners[3] = {&lo, &hi, &added};
    const QZTessUV* repeated[3] = {nullptr, nullptr, nullptr};
    double meanU = 0.0, meanV = 0.0; // a triangle without a repeating corner starts from a mean of 0
    std::uint32_t r = 0;
    for (int j = 0; j < 3; ++j) {
        std::uint32_t bit = 0;
        if (section.reuseBits.ReadBit(bit) != 0)
            return -1;
        if (!bit)
            continue;
        if (reuseCursor >= section.reuseIndexes.GetCount())
            return -1;
        std::uint32_t index = section.reuseIndexes.GetData()[reuseCursor++];
        const QZTessUVNode* node = corners[j]->uvList;
        // The list ending before the index is used up leaves node null, which is refused below.
        for (; node && index > 0; --index)
            node = node->next;
        if (!node || !node->uv)
            return -1;
        repeated[j] = node->uv;
        meanU += node->uv->u;
        meanV += node->uv->v;
        ++r;
    }
    if (r > 1) {
        meanU /= r;
        meanV /= r;
    }
    for (int j = 0; j < 3; ++j) {
        if (repeated[j]) {
            textures.Append(repeated[j]->u);
            textures.Append(repeated[j]->v);
            continue;
        }
        double u = 0.0, v = 0.0;
        if (section.quantum == 0.0) {
            // The first test keeps the unsigned subtraction from wrapping; a corner needs two
            // values, u and v.
            if (valueCursor > section.rawValues.GetCount() || section.rawValues.GetCount() - valueCursor < 2)
                return -1;
            u = section.rawValues.GetData()[valueCursor];
            v = section.rawValues.GetData()[valueCursor + 1];
        } else {
            if (valueCursor > section.quantisedValues.GetCount() ||
                section.quantisedValues.GetCount() - valueCursor < 2)
                return -1;
            u = static_cast<double>(section.quantisedValues.GetData()[valueCursor]) * section.quantum + meanU;
            v = static_cast<double>(section.quantisedValues.GetData()[valueCursor + 1]) * section.quantum + meanV;
            // The new corner joins the mean for the next one. With quantum 0.1, no repeats and u
            // values 10, 2, -3, the first u is 1.0; the second is 0.2 + 1.0 = 1.2, moving the mean
            // to 1.1; the third is -0.3 + 1.1 = 0.8.
            meanU = (r * meanU + u) / (r + 1);
            meanV = (r * meanV + v) / (r + 1);
            ++r;
        }
        valueCursor += 2;
        textures.Append(u);
        textures.Append(v);
        QZTessUV* record = GetQZTessPools()->uvRecords.Allocate();
        record->u = u;
        record->v = v;
        std::int32_t found = -1;
        AddVertexUV(*corners[j], record, found);
        // A new value equal to one already on the vertex got no node, so it is refused here; this
        // includes two corners on the same vertex bringing equal new values.
        if (found != -1)
            return -1;
    }
    return 0;
}
