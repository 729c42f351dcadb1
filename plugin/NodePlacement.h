// Placing host nodes by PRC transformations; a mirroring transformation flips the winding of the meshes below.
#pragma once

class HostNode;
class KvMatrix;
class KvTransformation3d;

// Sets the node's matrix from a cartesian or general transformation (anything else, or none, leaves the node) and
// flips the winding below the node when the transformation mirrors.
void SetNodeTransform(HostNode* node, const KvTransformation3d* transformation);
// The transformation's matrix (from the identity) row by row; true when it does not mirror.
bool GetTransformationMatrix(const KvTransformation3d& transformation, double out[16]);
// Replaces the meshes of the node's children (or of the node itself when it has no children and geometry with
// positions) by copies whose triangles run the other way, walking children and siblings.
void FlipNodeWinding(HostNode* node);
// The 16 values of a matrix, row by row.
void CopyMatrixValues(const KvMatrix& matrix, double out[16]);
