/*
 * Builds small boundary representations by hand: a body with one shell, then faces on surfaces,
 * loops of oriented edges and links between the coedges that share an edge. The box and cylinder
 * builders go through AddTrimmedFace and AddTrimmedLoop, and keep their edges in the body's list.
 * Neither builder links neighbours, so LinkTrimmedNeighbours has to run once the faces and loops
 * are in place. Sharing is by edge identity: two faces meet where their coedges point to the same
 * KvEdge object, not where their geometry coincides.
 */
#include "TrimmedBodies.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

const double kPi = 3.14159265358979323846;

// Makes a straight curve for both uses here: dimension 3 for an edge in space, dimension 2 for a
// curve in a face's parameter plane.
KvHandleT<KvgCurve> Line(const KvgVector3d& a, const KvgVector3d& b, std::uint32_t dimension) {
    KvgLine* line = nullptr;
    (void)KvgLine::CreateThroughPoints(a, b, dimension, &line); // a null line fails the test that uses it
    return KvHandleT<KvgCurve>(line);
}

} // namespace

TrimmedBody::TrimmedBody() : context(new KvTopoContext()), body(new KvBrepData()), shell(new KvShell()) {
    KvHandleT<KvConnex> connex(new KvConnex());
    body->AddConnex(connex.Get());
    connex->AddShell(shell.Get());
    body->SetTopoContext(context.Get());
    context->SetBehaviour(1);
}

TrimmedBody::~TrimmedBody() = default;

// Takes a freshly made surface and holds it by handle from the first line, so it has an owner
// while the face is built. The same domain goes to the surface and to the face. The returned
// pointer is borrowed; the body's face list keeps the face alive.
KvFace* AddTrimmedFace(TrimmedBody& b, KvgSurface* surface, const KvgBox2d& domain) {
    KvHandleT<KvgSurface> keep(surface);
    (void)surface->SetDomain(domain); // a domain refused fails the test that uses it
    KvHandleT<KvFace> face(new KvFace());
    face->SetSurface(surface);
    face->SetUVDomain(domain);
    b.shell->AddFace(face.Get(), 1);
    b.faces.push_back(face);
    return face.Get();
}

// The specs must follow the loop in order, each starting where the previous one ends. withEdge is
// 1 when the loop runs along the edge's own direction and 0 when it runs against it.
KvLoop* AddTrimmedLoop(KvFace& face, const std::vector<TrimmedCoEdge>& specs) {
    KvHandleT<KvLoop> loop(new KvLoop());
    for (const TrimmedCoEdge& c : specs) {
        KvHandleT<KvCoEdge> coedge(new KvCoEdge());
        coedge->SetEdge(c.edge);
        coedge->SetOrientationWithLoop(c.withEdge);
        // A spec without a parameter curve is allowed, as the cylinder builder shows; its coedge
        // then gets neither curve nor orientation.
        if (c.uv) {
            coedge->SetUVCurve(c.uv.Get());
            coedge->SetUVOrientation(1);
        }
        loop->AddCoEdge(coedge.Get());
    }
    face.AddLoop(loop.Get());
    // Index 0 is set as the outer loop on each call, so add the outer boundary first and holes
    // after it.
    face.SetOuterLoopIndex(0);
    return loop.Get();
}

void LinkTrimmedNeighbours(TrimmedBody& b) {
    // Coedges are grouped by edge pointer, in face, loop and coedge order within a group. The
    // first of a group receives the others as neighbours, and an edge used once gets no link.
    // Calling this again would repeat the same AddNeighbour calls.
    std::map<const KvEdge*, std::vector<KvCoEdge*>> byEdge;
    for (const KvHandleT<KvFace>& face : b.faces)
        for (std::uint32_t l = 0; l < face->GetLoopCount(); ++l)
            for (std::uint32_t c = 0; c < face->GetLoop(l)->GetCoEdgeCount(); ++c) {
                KvCoEdge* coedge = face->GetLoop(l)->GetCoEdge(c);
                byEdge[coedge->GetEdge()].push_back(coedge);
            }
    for (auto& entry : byEdge)
        for (std::size_t i = 1; i < entry.second.size(); ++i)
            entry.second[0]->AddNeighbour(entry.second[i]);
}

void AddTrimmedBox(TrimmedBody& b, const KvgVector3d& origin, double size) {
    auto corner = [&](int i) {
        // The bits of the index choose the corner: bit 0 is x, bit 1 is y and bit 2 is z. Corner
        // 5, binary 101, is therefore the origin plus (size, 0, size).
        return origin + size * KvgVector3d{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)};
    };
    std::vector<KvHandleT<KvVertex>> vertices;
    for (int i = 0; i < 8; ++i)
        vertices.emplace_back(new KvUniqueVertex(corner(i), 0.0));
    std::map<std::pair<int, int>, KvEdge*> edges;
    auto edge = [&](int a, int c) {
        // The key ignores direction, so the second side to ask for an edge gets the one the first
        // side made, and the box ends up with 12 edges. The edge itself runs from the lower corner
        // index to the higher.
        const std::pair<int, int> key(std::min(a, c), std::max(a, c));
        if (!edges.count(key)) {
            b.edges.emplace_back(
                new KvEdge(vertices[std::size_t(key.first)].Get(), vertices[std::size_t(key.second)].Get(),
                           Line(corner(key.first), corner(key.second), 3).Get(), KvgInterval(0, 1), 0.0));
            edges[key] = b.edges.back().Get();
        }
        return edges[key];
    };
    // Corner offsets and axes of the six sides; u x v points out.
    struct Side {
        int origin;
        KvgVector3d u, v;
    } sides[] = {{0, {0, 1, 0}, {1, 0, 0}}, {4, {1, 0, 0}, {0, 1, 0}}, {0, {1, 0, 0}, {0, 0, 1}},
                 {2, {0, 0, 1}, {1, 0, 0}}, {0, {0, 0, 1}, {0, 1, 0}}, {1, {0, 1, 0}, {0, 0, 1}}};
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Side& s : sides) {
        const KvgVector3d o = corner(s.origin);
        KvFace* face = AddTrimmedFace(b, new KvgPlane(o, s.u, s.v), KvgBox2d(0, 0, size, size));
        int ids[4];
        for (int k = 0; k < 4; ++k) {
            const int base = s.origin;
            // A unit axis becomes the bit it adds to a corner index: x is 1, y is 2 and z is 4. OR
            // works as addition because a side's origin corner has neither of its axis bits set.
            const int du = int(s.u.x) | int(s.u.y) << 1 | int(s.u.z) << 2;
            const int dv = int(s.v.x) | int(s.v.y) << 1 | int(s.v.z) << 2;
            ids[k] = base | (square[k][0] > 0 ? du : 0) | (square[k][1] > 0 ? dv : 0);
        }
        std::vector<TrimmedCoEdge> specs;
        // The side at corner 4 with axes x and y has the ids 4, 5, 7, 6. Its loop runs along edges
        // 4-5 and 5-7 and against 6-7 and 4-6, so the flags are 1, 1, 0, 0. The parameter lines
        // follow the loop's direction in each case.
        for (int k = 0; k < 4; ++k) {
            const int a = ids[k], c = ids[(k + 1) % 4];
            const double* p = square[k];
            const double* q = square[(k + 1) % 4];
            specs.push_back(
                {edge(a, c), std::uint8_t(a < c ? 1 : 0),
                 Line(KvgVector3d{size * p[0], size * p[1], 0}, KvgVector3d{size * q[0], size * q[1], 0}, 2)});
        }
        AddTrimmedLoop(*face, specs);
    }
}

void AddTrimmedCylinder(TrimmedBody& b, const KvgVector3d& origin, double radius, double height) {
    const KvgVector3d top = origin + KvgVector3d{0, 0, height};
    const KvgVector3d seamBottom = origin + KvgVector3d{radius, 0, 0};
    const KvgVector3d seamTop = top + KvgVector3d{radius, 0, 0};
    // Two vertices are enough: each circle starts and ends at its seam point, so its edge has the
    // same vertex at both ends.
    KvHandleT<KvVertex> low(new KvUniqueVertex(seamBottom, 0.0));
    KvHandleT<KvVertex> high(new KvUniqueVertex(seamTop, 0.0));
    const KvgInterval turn(0, 2 * kPi);
    KvHandleT<KvgCurve> lower(new KvgCircle(origin, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, turn, radius, 3));
    KvHandleT<KvgCurve> upper(new KvgCircle(top, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, turn, radius, 3));
    b.edges.emplace_back(new KvEdge(low.Get(), low.Get(), lower.Get(), turn, 0.0));
    // The raw pointer refers to the edge object, not to the list slot, so it stays usable when
    // later edges make the list grow.
    KvEdge* lowerEdge = b.edges.back().Get();
    b.edges.emplace_back(new KvEdge(high.Get(), high.Get(), upper.Get(), turn, 0.0));
    KvEdge* upperEdge = b.edges.back().Get();
    b.edges.emplace_back(new KvEdge(low.Get(), high.Get(), Line(seamBottom, seamTop, 3).Get(), KvgInterval(0, 1), 0.0));
    KvEdge* seam = b.edges.back().Get();

    KvFace* side = AddTrimmedFace(b, new KvgCylinder(KvgAxis2Placement(origin, {0, 0, 1}, {1, 0, 0}), radius),
                                  KvgBox2d(0, 0, 2 * kPi, height));
    // In the parameter rectangle this goes along v = 0, up at u = 2 pi, back along v = height and
    // down at u = 0. The seam appears twice with opposite flags because both vertical sides are
    // the same line in space.
    AddTrimmedLoop(*side, {{lowerEdge, 1, {}}, {seam, 1, {}}, {upperEdge, 0, {}}, {seam, 0, {}}});
    // The disc faces use plane coordinates centred on the axis, so their domain is the square
    // around the circle: radius 2 gives [-2, 2] in both directions. The loop trims it to the disc.
    const KvgBox2d disc(-radius, -radius, radius, radius);
    AddTrimmedLoop(*AddTrimmedFace(b, new KvgPlane(origin, KvgVector3d{0, 1, 0}, KvgVector3d{1, 0, 0}), disc),
                   {{lowerEdge, 1, {}}});
    AddTrimmedLoop(*AddTrimmedFace(b, new KvgPlane(top, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}), disc),
                   {{upperEdge, 1, {}}});
}
