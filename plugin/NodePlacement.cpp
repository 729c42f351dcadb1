#include "plugin/NodePlacement.h"

#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvMatrix.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/HostMeshArrays.h"
#include "sdk/Matrix3d.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool IsPlacement(const KvTransformation3d& t) {
    return t.IsKindOf(KvCartesianTransformation3d::kClassId) || t.IsKindOf(KvGeneralTransformation3d::kClassId);
}

// The mesh's parameter 300 as the host answers it (the bits of a float), -1 when it does not.
float ReadSmoothingParameter(HostMesh* mesh) {
    const std::uint64_t raw = mesh->GetParam(hostparam::kSmoothingAngle, 0, 1);
    if (raw == 0)
        return -1.0f;
    const auto bits = static_cast<std::uint32_t>(raw);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void SwapSecondAndThird(std::uint32_t* indices, std::uint32_t triangles) {
    if (!indices)
        return;
    for (std::uint32_t i = 0; i < triangles; ++i)
        std::swap(indices[3 * i + 1], indices[3 * i + 2]);
}

// Gives the node a flipped copy of its mesh; false when it has none.
bool FlipMeshOf(HostNode* node) {
    auto* mesh = static_cast<HostMesh*>(node->GetInterface(1));
    if (!mesh)
        return false;
    const float smoothing = ReadSmoothingParameter(mesh);
    HostMesh* copy = CopyMesh(mesh, 0);
    if (!copy)
        return true;
    if (smoothing != -1.0f) {
        float off = -1.0f, back = smoothing;
        copy->SetParam(hostparam::kSmoothingAngle, reinterpret_cast<std::uint64_t>(&off), 3);
        copy->SetParam(hostparam::kSmoothingAngle, reinterpret_cast<std::uint64_t>(&back), 3);
    }
    SwapSecondAndThird(copy->triangles, copy->triangleCount);
    SwapSecondAndThird(copy->triangleNormalIndices, copy->triangleCount);
    SwapSecondAndThird(copy->triangleColourIndices, copy->triangleCount);
    SwapSecondAndThird(copy->triangleTextureIndices, copy->triangleCount);
    node->AttachGeometry(copy);
    copy->Release();
    return true;
}

} // namespace

void CopyMatrixValues(const KvMatrix& matrix, double out[16]) {
    std::memcpy(out, matrix.GetData(), 16 * sizeof(double));
}

bool GetTransformationMatrix(const KvTransformation3d& transformation, double out[16]) {
    KvMatrix matrix;
    transformation.GetMatrix(matrix);
    CopyMatrixValues(matrix, out);
    return !transformation.IsMirror();
}

void SetNodeTransform(HostNode* node, const KvTransformation3d* transformation) {
    if (!node || !transformation || !IsPlacement(*transformation))
        return;
    MATRIX3D matrix;
    const bool direct = GetTransformationMatrix(*transformation, matrix.m);
    node->SetMatrix(&matrix, 0);
    if (!direct)
        FlipNodeWinding(node);
}

void FlipNodeWinding(HostNode* node) {
    if (!node)
        return;
    HostNode* start = node->firstChild;
    if (!start) {
        if (!node->geometry || !node->geometry->HasPositions())
            return;
        start = node;
    }
    // The walk goes down children and along siblings; it is kept on an explicit stack so that deep trees do not
    // exhaust the call stack, and a node met twice (a damaged host tree) is passed over.
    std::vector<HostNode*> pending{start};
    std::unordered_set<HostNode*> seen;
    while (!pending.empty()) {
        HostNode* first = pending.back();
        pending.pop_back();
        for (HostNode* n = first; n && seen.insert(n).second; n = (n == node ? nullptr : n->nextSibling)) {
            if (!FlipMeshOf(n) && n->firstChild)
                pending.push_back(n->firstChild);
        }
    }
}
