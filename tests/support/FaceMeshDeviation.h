// The face meshes of a B-rep model measured against the faces' surfaces: triangle centroid distances and winding.
#pragma once

#include <cstdint>
#include <vector>

class KvArrayOfTessData;
class KvBrepData;

class FaceMeshDeviation {
public:
    // The solid face meshes of the array, its i-th entry on the body's i-th face: every triangle's centroid is
    // projected on the face's surface (in tolerances) and its winding compared with the sum of its vertex normals.
    // The centroids on faces whose surface is of skippedClass (when not 0) are counted but not measured.
    void AddFaces(const KvBrepData& body, const KvArrayOfTessData& array, double tolerance,
                  std::uint32_t skippedClass = 0);
    // The largest measured distance, and the distance below which the share of the measured ones lies.
    double Worst() const;
    double Percentile(double share) const;

    std::uint64_t triangles = 0;
    std::uint64_t measured = 0;
    std::uint64_t skipped = 0;
    std::uint64_t againstNormals = 0;
    std::uint64_t withoutNormals = 0;
    std::vector<double> deviations; // of the measured centroids, in tolerances
};
