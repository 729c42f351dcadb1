// The box of a B-rep body measured on its faces' surfaces: a grid of points over every surface's domain.
#pragma once

class KvBrepData;

// The diagonal of the box of (steps + 1)^2 points on each face's surface domain; 0 when no point evaluates.
double GetBrepGridBoxDiagonal(const KvBrepData& body, int steps);
