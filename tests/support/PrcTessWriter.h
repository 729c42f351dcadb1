// Test writers of the 3D and wire tessellation entities (types 172 and 175) and their face records.
#pragma once

#include "tests/support/PrcTestWriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tessstream {

using Colour = std::array<std::uint8_t, 4>;

// WriteFace puts these fields out as they stand and checks none against another, so a test has to
// keep its counts, flags and lists in step itself.
struct FaceRecord {
    std::vector<std::uint32_t> lineAttributes; // file indices, 1-based
    std::uint32_t startWire = 0;
    std::vector<std::uint32_t> wireSizes;
    std::uint32_t usedEntities = 0;
    std::uint32_t startTriangulated = 0;
    std::vector<std::uint32_t> sizes;
    std::uint32_t texturesPerVertex = 0;
    bool hasColours = false;
    bool rgba = false;
    bool optimised = false;
    std::vector<Colour> colours; // a colour equal to the one before is written as a repeat
    // Reaches the stream only when lineAttributes is not empty.
    std::uint32_t behaviour = 1;
};

struct Tess3D {
    bool calculated = false;
    std::vector<double> coordinates;
    bool hasFaces = false;
    bool hasLoops = false;
    bool recalculate = false;
    std::uint8_t recalculationFlags = 0;
    double smoothingAngle = -1.0;
    std::vector<double> normals;
    std::vector<std::uint32_t> wireIndices;
    std::vector<std::uint32_t> stored;
    std::vector<FaceRecord> faces;
    std::vector<double> textures;
};

struct TessWire {
    std::vector<double> coordinates;
    std::vector<std::uint32_t> wireIndices;
    bool hasColours = false;
    bool rgba = false;
    bool perSegment = false;
    std::vector<Colour> colours;
};

inline void WriteDoubles(PrcTestWriter& w, const std::vector<double>& values) {
    w.WriteUnsignedInteger(std::uint32_t(values.size()));
    for (double v : values)
        w.WriteDouble(v);
}

inline void WriteUInts(PrcTestWriter& w, const std::vector<std::uint32_t>& values) {
    w.WriteUnsignedInteger(std::uint32_t(values.size()));
    for (std::uint32_t v : values)
        w.WriteUnsignedInteger(v);
}

// No colour count is written, so the reader has to derive it from other data. The first colour has
// no repeat bit: with k 3, the colours A, A, B give 24 bits, a 1, then a 0 and 24 bits, 50 bits in
// all.
inline void WriteColours(PrcTestWriter& w, std::uint32_t k, const std::vector<Colour>& colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (i > 0) {
            // All four components are compared even when k is 3, so neighbours that differ only in
            // the fourth are both written in full.
            const bool same = colours[i] == colours[i - 1];
            w.WriteBoolean(same);
            if (same)
                continue;
        }
        for (std::uint32_t j = 0; j < k; ++j)
            w.WriteCharacter(colours[i][j]);
    }
}

inline void WriteFace(PrcTestWriter& w, const FaceRecord& f) {
    w.WriteUnsignedInteger(174);
    WriteUInts(w, f.lineAttributes);
    w.WriteUnsignedInteger(f.startWire);
    WriteUInts(w, f.wireSizes);
    w.WriteUnsignedInteger(f.usedEntities);
    w.WriteUnsignedInteger(f.startTriangulated);
    WriteUInts(w, f.sizes);
    w.WriteUnsignedInteger(f.texturesPerVertex);
    w.WriteBoolean(f.hasColours);
    if (f.hasColours) {
        w.WriteBoolean(f.rgba);
        w.WriteBoolean(f.optimised);
        WriteColours(w, f.rgba ? 4 : 3, f.colours);
    }
    if (!f.lineAttributes.empty())
        w.WriteUnsignedInteger(f.behaviour);
}

// Type code and entity, in the layout of the version.
inline void Write3D(PrcTestWriter& w, const Tess3D& t, std::uint32_t version) {
    w.WriteUnsignedInteger(172);
    w.WriteBoolean(t.calculated);
    WriteDoubles(w, t.coordinates);
    w.WriteBoolean(t.hasFaces);
    if (version >= 7039)
        w.WriteBoolean(t.hasLoops);
    // The flags and the angle follow only a set recalculate bit; after a clear one the normals
    // come next.
    if (version >= 7047) {
        w.WriteBoolean(t.recalculate);
        if (t.recalculate) {
            w.WriteCharacter(t.recalculationFlags);
            w.WriteDouble(t.smoothingAngle);
        }
    }
    WriteDoubles(w, t.normals);
    WriteUInts(w, t.wireIndices);
    WriteUInts(w, t.stored);
    w.WriteUnsignedInteger(std::uint32_t(t.faces.size()));
    for (const FaceRecord& f : t.faces)
        WriteFace(w, f);
    WriteDoubles(w, t.textures);
    // The older layout has no recalculate block, so the angle is always written and closes the
    // entity.
    if (version < 7047)
        w.WriteDouble(t.smoothingAngle);
}

// The first bit and the last one before the colours are fixed at false, as TessWire has no field
// for them.
inline void WriteWire(PrcTestWriter& w, const TessWire& t) {
    w.WriteUnsignedInteger(175);
    w.WriteBoolean(false);
    WriteDoubles(w, t.coordinates);
    WriteUInts(w, t.wireIndices);
    w.WriteBoolean(t.hasColours);
    if (t.hasColours) {
        w.WriteBoolean(t.rgba);
        w.WriteBoolean(t.perSegment);
        w.WriteBoolean(false);
        WriteColours(w, t.rgba ? 4 : 3, t.colours);
    }
}

// Four points of a unit square, its normal, and one face of two triangles (0, 3, 6) and (0, 6, 9).
inline Tess3D Square() {
    Tess3D t;
    t.coordinates = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    t.normals = {0, 0, 1};
    // Pairs of a normal index and a point index. Indices count doubles, not points, hence the
    // steps of 3: 6 names the third point, (1, 1, 0), and the 0 before it the single normal.
    t.stored = {0, 0, 0, 3, 0, 6, 0, 0, 0, 6, 0, 9};
    FaceRecord f;
    f.usedEntities = 0x0002;
    // One entry of 2 triangles covers all twelve stored indices: 2 triangles by 3 corners by 2
    // indices, from startTriangulated 0.
    f.sizes = {2};
    t.faces.push_back(f);
    return t;
}

} // namespace tessstream
