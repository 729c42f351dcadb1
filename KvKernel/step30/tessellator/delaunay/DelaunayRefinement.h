// Refinement of a face triangulation until its triangles lie within the chord tolerance of the face's surface.
#pragma once

#include <cstdint>

class KvPoolOfPoints;
class KvgSurface;

// What the refinement of the next faces works to. A tolerance of 0 (the start) turns it off. The face's points
// are the surface's points times pointScale (the model's scale, applied to the pool before the triangulation).
// maxInsertionsPerFace caps the points one face may gain, whatever its own budget.
struct FaceRefinementSettings {
    double tolerance = 0.0;
    double pointScale = 1.0;
    std::int32_t maxInsertionsPerFace = 200000;
};

// The settings every later TriangulateFace of the thread's triangulator state refines with, until they are set again.
void SetFaceRefinement(const FaceRefinementSettings& settings);
const FaceRefinementSettings& GetFaceRefinement();

// The points a face of `vertexCount` samples may gain: a few times its samples, at most `cap`.
std::int32_t FaceRefinementBudget(std::int32_t vertexCount, std::int32_t cap);

// Inserts the surface point at the (u,v) centroid of every kept triangle of the current triangulation whose
// deviation exceeds the tolerance, as a Delaunay vertex (constraint edges and the outside marks stay), until every
// kept triangle holds the tolerance or maxInsertions points went in. New points are appended to the pool. Answers
// the number of points inserted.
std::int32_t RefineTriangulation(const KvgSurface& surface, KvPoolOfPoints& pool, double offsetU, double offsetV,
                                 double tolerance, double pointScale, std::int32_t maxInsertions);
