// Direction items defined as arrows: the reserved attribute read into a definition, and the cone of the head.
#pragma once

#include <cstdint>

class HostMesh;
class KvModellerAttribute;
class KvRepresentationItem;

struct DirectionArrowDefinition {
    bool present = false;
    float start[3] = {-1.0f, -1.0f, -1.0f};
    float end[3] = {-1.0f, -1.0f, -1.0f};
    double baseDiameter = -1.0; // -1: derived from the arrow's length
    double coneLength = -1.0;   // -1: derived from the arrow's length
    std::uint32_t faces = 26;
};

// 0 no item, 1 not a direction, 3 no attribute list, 4 no definition attribute, 5 the first definition attribute
// parsed into the definition (whose present flag tells whether it was complete).
int ReadDirectionDefinition(KvRepresentationItem* item, DirectionArrowDefinition& definition);
DirectionArrowDefinition ParseDirectionDefinition(const KvModellerAttribute& attribute);

// A cone face count from the file outside 1..1024 gives the default.
std::uint32_t BoundedConeFaces(std::uint32_t faces);

// The cone's 2f triangles over the mesh's positions (2 the tip, 3 the base centre, 4 .. f + 3 the circle); with a
// colour the side triangles get it as their per-triangle colour.
void MakeArrowheadTriangles(HostMesh* mesh, const void* unused, const DirectionArrowDefinition& definition,
                            const float* colour);
