// Test helper: hand-built face records whose vertices are letters, and the walk of a face written back as letters.
#pragma once

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"
#include "KvKernel/step30/KvTessEntityKinds.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessbuild {

// Vertices are the letters a-z, A-Z (ids 0 to 51). Vertex v has the point index 3v, the normal index 3(51 - v),
// the texture index 2(vt + l) for layer l, and the colour (v, 64 + v, 128 + v[, 192]).
constexpr std::uint32_t kVertices = 52;

inline std::uint32_t IdOf(char letter) {
    return letter >= 'a' && letter <= 'z' ? std::uint32_t(letter - 'a') : std::uint32_t(letter - 'A' + 26);
}
inline char LetterOf(std::uint32_t id) {
    return id < 26 ? char('a' + id) : char('A' + id - 26);
}
inline std::uint32_t PointOf(std::uint32_t id) {
    return 3 * id;
}
inline std::uint32_t NormalOf(std::uint32_t id) {
    return 3 * (kVertices - 1 - id);
}

// Arrays large enough for every vertex and two texture layers.
inline void SizeArrays(Kv3DTessData& tess) {
    tess.GetCoordinates().Resize(3 * kVertices);
    tess.GetNormalArray().Resize(3 * kVertices);
    tess.GetTextureArray().Resize(2 * kVertices * 2);
}

// One block of a face: a kind and its entities, each a string of vertex letters; a leading '!' sets the
// single-normal bit of a fan or strip. Triangle kinds take three letters an entity.
struct Block {
    std::uint16_t kind;
    std::vector<std::string> entities;
};

struct FaceDesc {
    std::vector<Block> blocks;
    std::uint16_t textures = 0; // texture indexes per vertex
    int colourSize = 0;         // 0 none, 3 RGB, 4 RGBA
};

// Appends a face record and its index entries (after the tessellation's current triangulated indices). Fans and
// strips of fewer than three vertices get their size entry but no index entries.
inline KvFaceTessData& AddFace(Kv3DTessData& tess, const FaceDesc& layout) {
    KvgArrayOfUInt& indices = tess.GetTriangulatedIndexArray();
    KvFaceTessData face;
    face.SetStartTriangulated(indices.GetCount());
    face.SetTextureIndexesPerVertex(layout.textures);
    std::vector<std::uint8_t> colours;
    auto vertex = [&](char letter, bool withNormal, std::uint16_t t) {
        const std::uint32_t id = IdOf(letter);
        if (withNormal)
            indices.Append(NormalOf(id));
        for (std::uint32_t l = 0; l < t; ++l)
            indices.Append(2 * (id * layout.textures + l));
        indices.Append(PointOf(id));
        colours.push_back(std::uint8_t(id));
        colours.push_back(std::uint8_t(64 + id));
        colours.push_back(std::uint8_t(128 + id));
        if (layout.colourSize == 4)
            colours.push_back(192);
    };
    std::uint16_t used = 0;
    for (const Block& block : layout.blocks) {
        used |= block.kind;
        const std::uint16_t t = KvTessIsTexturedKind(block.kind) ? layout.textures : 0;
        const bool oneNormal = KvTessIsOneNormalKind(block.kind);
        face.GetTriangulatedSizes().Append(std::uint32_t(block.entities.size()));
        std::vector<std::uint32_t> counts;
        for (const std::string& entity : block.entities) {
            const bool single = !entity.empty() && entity[0] == '!';
            const std::string letters = single ? entity.substr(1) : entity;
            const bool shared = oneNormal && (KvTessIsTriangleKind(block.kind) || single);
            counts.push_back(std::uint32_t(letters.size()) | (single ? kKvTessSingleNormalBit : 0));
            if (!KvTessIsTriangleKind(block.kind) && letters.size() < 3)
                continue;
            if (shared)
                indices.Append(NormalOf(IdOf(letters[0])));
            for (char letter : letters)
                vertex(letter, !shared, t);
        }
        if (!KvTessIsTriangleKind(block.kind)) {
            for (std::uint32_t count : counts)
                face.GetTriangulatedSizes().Append(count);
        }
    }
    face.SetUsedEntities(used);
    if (layout.colourSize) {
        KvgArrayOfByte& bytes = face.GetVertexColours();
        bytes.Append(layout.colourSize == 4 ? KvFaceTessData::kColoursRGBA : 0);
        for (std::uint8_t b : colours)
            bytes.Append(b);
    }
    tess.GetFaces().Append(face);
    return tess.GetFaces()[int(tess.GetFaces().GetCount() - 1)];
}

// The walk of a face as letters: "abc" per triangle, "abc/aaa" when the normals are not those of the corners'
// vertices, triangles separated by spaces. A '?' follows a triangle whose colour or texture indices do not belong
// to its corners' vertices; with textured, a '+' follows a triangle that hands back texture indices. The entities of
// the triangles go to entities, separated by spaces.
inline std::string Walk(KvTessDataIteratorTriangleNormal& walker, bool textured, std::string* entities = nullptr) {
    std::string out;
    const KvFaceTessData& face = *walker.GetFace();
    const std::uint32_t layers = walker.GetTextureLayers().GetCount();
    std::vector<std::uint32_t> textures(3 * layers + 1, 0xABCDEF01u);
    std::uint32_t values[6];
    const std::uint8_t* colours[3];
    for (;;) {
        const int answer = textured ? walker.NextTriangleTextured(values, textures.data(), colours)
                                    : walker.NextTriangle(values, colours);
        if (answer != 0)
            break;
        std::string points, normals;
        bool sound = true;
        int texturedCorners = 0;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t id = values[2 * c] / 3;
            points += LetterOf(id);
            normals += LetterOf(kVertices - 1 - values[2 * c + 1] / 3);
            if (face.HasVertexColours())
                sound = sound && colours[c] && colours[c][0] == id && colours[c][1] == 64 + id;
            else
                sound = sound && colours[c] == nullptr;
            for (std::uint32_t l = 0; textured && l < layers; ++l) {
                const std::uint32_t got = textures[c * layers + l];
                const std::uint32_t layer = walker.GetTextureLayers()[int(l)];
                if (got == 0xFFFFFFFFu)
                    continue;
                ++texturedCorners;
                sound = sound && got == 2 * (id * face.GetTextureIndexesPerVertex() + layer);
            }
        }
        if (!out.empty())
            out += ' ';
        out += points;
        if (normals != points)
            out += "/" + normals;
        if (texturedCorners == int(3 * layers) && layers > 0)
            out += '+';
        else if (texturedCorners != 0)
            sound = false;
        if (!sound)
            out += '?';
        if (entities) {
            if (!entities->empty())
                *entities += ' ';
            *entities += std::to_string(walker.GetCurrentEntity());
        }
    }
    return out;
}

} // namespace tessbuild
