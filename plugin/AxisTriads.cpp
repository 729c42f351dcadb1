#include "plugin/AxisTriads.h"

#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/HostSceneBuilder.h"
#include "sdk/Matrix3d.h"

#include <cmath>
#include <cstring>

void TransformPointF(const double m[16], const float p[3], float out[3]) {
    for (int j = 0; j < 3; ++j)
        out[j] = static_cast<float>(p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j]);
}

namespace {

HostSpriteVertex* AddTriadVertex(HostSprite* sprite, const float p[3]) {
    HostSpriteVertex* v = sprite->AddVertex();
    if (!v)
        return nullptr;
    std::memcpy(v->position, p, sizeof v->position);
    v->field18 = 0;
    std::memset(v->field24, 0, sizeof v->field24);
    v->field2C = 0;
    std::memcpy(v->position2, p, sizeof v->position2);
    return v;
}

void AddTriadEdge(HostSprite* sprite, HostSpriteVertex* a, HostSpriteVertex* b, float r, float g, float bl) {
    HostSpriteEdge* e = sprite->AddEdge();
    if (!e)
        return;
    e->Op0(hostop::kEdgeAdded);
    if (e->vertices) {
        e->vertices[0] = a;
        e->vertices[2] = b; // entry offset 0x10
    }
    e->field30 = 0;
    e->field34 = 8;
    e->colour[0] = r;
    e->colour[1] = g;
    e->colour[2] = bl;
}

} // namespace

void BuildAxisTriad(HostNode* node) {
    if (!node || !node->geometry || std::strcmp(node->geometry->GetTypeName(), "j5_sprite") != 0)
        return;
    auto* sprite = static_cast<HostSprite*>(node->geometry);
    MATRIX3D world;
    double* m = world.m;
    std::memset(m, 0, 16 * sizeof(double));
    node->GetWorldMatrix(&world, 0);
    float extent[3] = {0, 0, 0};
    if (const float* box = GetSceneBox(); box && box[3] >= box[0])
        for (int i = 0; i < 3; ++i)
            extent[i] = box[3 + i] - box[i];
    const float length =
        static_cast<float>(std::sqrt(double(extent[0]) * extent[0] + double(extent[1]) * extent[1] +
                                     double(extent[2]) * extent[2]) /
                           20.0);
    const float origin[3] = {0, 0, 0}, x[3] = {length, 0, 0}, y[3] = {0, length, 0}, z[3] = {0, 0, length};
    float O[3], X[3], Y[3], Z[3];
    TransformPointF(m, origin, O);
    TransformPointF(m, x, X);
    TransformPointF(m, y, Y);
    TransformPointF(m, z, Z);
    std::memcpy(sprite->origin, O, sizeof O);
    HostSpriteVertex* vo = AddTriadVertex(sprite, O);
    HostSpriteVertex* vx = AddTriadVertex(sprite, X);
    HostSpriteVertex* vy = AddTriadVertex(sprite, Y);
    HostSpriteVertex* vz = AddTriadVertex(sprite, Z);
    AddTriadEdge(sprite, vo, vx, 1, 0, 0);
    AddTriadEdge(sprite, vo, vy, 0, 1, 0);
    AddTriadEdge(sprite, vo, vz, 0, 0, 1);
    sprite->Op22(hostop::kFilled);
}
