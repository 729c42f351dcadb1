// Shoemake's extraction of Euler angles from a rotation, for the SDK's 24 order codes.
#pragma once

#include "sdk/Point3d.h"

// The angles (first, second, third of the sequence, rounded to floats) of a column-vector rotation matrix for an
// SDK order code: the low byte picks the axis sequence (others XYZ static), bit 0x100 the rotating frame.
POINT3D EulerAnglesFromRotation(const double m[3][3], int order);
