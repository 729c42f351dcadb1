// The three coloured axis lines of a coordinate system's sprite.
#pragma once

class HostNode;

// Points of a 3-float point through a row-major 4x4 matrix (translation in elements 12 to 14).
void TransformPointF(const double matrix[16], const float point[3], float out[3]);

// Fills the node's sprite with lines from the node's origin along X (red), Y (green) and Z (blue), each a twentieth
// of the scene box's diagonal; nothing when the node has no sprite.
void BuildAxisTriad(HostNode* node);
