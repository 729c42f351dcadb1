// The box of a B-rep body computed from its vertices, edge curves and, when needed, its surfaces.
#pragma once

#include <cstdint>

struct KvBoundingBox;
class KvBrepData;
class KvgSurface;

// Whether a face on a surface of class a keeps an edge against one of class b: B-spline 10, offset 50, blend
// 100, any other class 1; ties keep the first.
bool CompareSurfacePriority(std::uint32_t a, std::uint32_t b);

// The body's box from an empty one: vertices, edge curve boxes and edges without curve sampled through a (u,v)
// curve; with edgesOnly set and a box found, nothing more; else the face surfaces' boxes over their domains and,
// when still empty or degenerate, over the whole surfaces. 0.
std::int32_t ComputeBrepBoundingBox(const KvBrepData& body, KvBoundingBox& box, std::uint8_t edgesOnly);

// The box of a B-spline surface's control points from an empty one; unbounded tells the surface's unbounded
// domain. -1 for another surface class or a failing definition, else 0.
std::int32_t ComputeBSplineControlBox(const KvgSurface& surface, KvBoundingBox& box, std::uint8_t& unbounded);
