// Reading the topology of a compressed B-rep body: connexes, shells, faces, loops, co-edges with their
// orientation, shared edges and vertices, and the computed sides of Iso faces.
#pragma once

#include "KvKernel/base/KvHandle.h"

#include <cstdint>

class KvBrepData;
class KvCoEdge;
class KvEdge;
class KvFace;
class KvgArrayOfByte;
class KvLoop;
class KvQZBrepDataReader;
class KvQZDeserialization;
class KvShell;
class KvVertex;

// The outcome of a co-edge read.
enum KvQZCoEdgeCode : std::uint8_t { kKvQZCoEdgeRead = 0, kKvQZEndOfLoop = 1, kKvQZEndOfFace = 2 };

// The orientation of a co-edge x relative to a co-edge y that already uses the same edge: 0 when (loop
// orientation with surface == face orientation) agrees on both sides, else 1. x is given by its loop's and its
// face's orientation (the face being read); y's come from its loop and the pointer maps, 2 for a face the face
// orientation map does not hold.
std::uint8_t ComputeQZRelativeOrientation(std::uint8_t xLoopOrientation, std::uint8_t xFaceOrientation,
                                          const KvCoEdge& y);

// The single-shell bit, then one connex with one shell, or counted connexes of counted shells. true or false.
[[nodiscard]] bool ReadQZShellsAndFaces(KvQZDeserialization& qz, KvQZBrepDataReader& reader, KvBrepData& body);
// The single-face bit, the face count, the faces with their records and the Iso flags (from format 5298).
// Progress and cancel are served after each face. true or false.
[[nodiscard]] bool ReadQZShell(KvQZDeserialization& qz, KvQZBrepDataReader& reader, KvShell& shell,
                               KvgArrayOfByte& isoFlags);
// A new loop and its orientation bit.
[[nodiscard]] bool ReadQZLoopStart(KvQZDeserialization& qz, KvHandleT<KvLoop>& loop);
// The loops of an Ana face up to the end-of-face code; point loops lose their curve (format 3098); a torus
// face of point loops reads its extra point (format 6059).
[[nodiscard]] bool ReadQZAnaFaceLoops(KvQZDeserialization& qz, KvFace& face, std::uint8_t faceOrientation);
// One co-edge of the loop (a new edge with its record and vertices, or an edge index), or an end code in code.
// isIso selects the Iso edge counter.
[[nodiscard]] bool ReadQZCoEdge(KvQZDeserialization& qz, KvFace& face, std::uint8_t faceOrientation, KvLoop& loop,
                                std::uint8_t& code, bool isIso);
// A new vertex (its point) or a vertex index; defined is 0 for a reference to a vertex not read yet.
[[nodiscard]] bool ReadQZVertex(KvQZDeserialization& qz, KvHandleT<KvVertex>& vertex, std::uint8_t& defined);
// Completes the two-sided loop of an Iso face with its third and fourth side. true or false.
[[nodiscard]] bool ReadQZIsoFaceBoundary(KvQZDeserialization& qz, KvFace& face, std::uint8_t faceOrientation);

// The edge of a new Iso B-spline side at the Iso edge counter: a new edge, or the placeholder another face left
// there (the co-edge joins its first co-edge's ring, which is oriented against it). false, with a read failure, when
// the edge there already has a curve or its first co-edge has no loop; the counter then stays.
[[nodiscard]] bool ClaimQZNextEdge(KvQZDeserialization& qz, std::uint8_t faceOrientation, KvCoEdge& coedge,
                                   KvHandleT<KvEdge>& edge);
// The edge at the index for a shared Iso B-spline side: the co-edge joins its first co-edge's ring and is oriented
// against it. An index without an edge gets a placeholder and existed false. false when the first co-edge has no
// loop.
[[nodiscard]] bool ResolveQZEdgeReference(KvQZDeserialization& qz, std::uint32_t index, KvCoEdge& coedge,
                                          std::uint8_t faceOrientation, KvHandleT<KvEdge>& edge, bool& existed);
// Records the co-edge's face in the co-edge map.
void MapQZCoEdgeToFace(KvCoEdge* coedge, KvFace& face);
