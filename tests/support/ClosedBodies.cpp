/*
 * Assembles small bodies from circular edges, closed surfaces and loops. The builders first add an
 * edge to the body, then a face on the shell, then a loop that refers to the edge by raw pointer.
 * Neighbouring faces share one edge object and run along it in opposite directions, which is what
 * joins them.
 */
#include "support/ClosedBodies.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvUniqueVertex.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

} // namespace

KvEdge* AddCircleEdge(TrimmedBody& body, double radius, double z) {
    KvgCircle* circle = nullptr;
    // A null circle fails the test that uses it.
    (void)KvgCircle::CreateInRadians(KvgAxis2Placement({0, 0, z}, {0, 0, 1}, {1, 0, 0}), &radius, &circle);
    // One vertex serves as both ends of the edge. It lies where the circle starts, on the +x side,
    // and the interval covers one full turn.
    KvHandleT<KvVertex> v(new KvUniqueVertex({radius, 0, z}, 0.0));
    body.edges.push_back(KvHandleT<KvEdge>(new KvEdge(v.Get(), v.Get(), circle, KvgInterval(0, 2 * kPi), 0.0)));
    return body.edges.back().Get();
}

KvFace* AddClosedFace(TrimmedBody& body, KvgSurface* surface) {
    // Holds the new surface while the face takes it over, so callers pass a freshly made surface
    // and do not delete it.
    KvHandleT<KvgSurface> keep(surface);
    KvHandleT<KvFace> face(new KvFace());
    face->SetSurface(surface);
    body.shell->AddFace(face.Get(), 1);
    body.faces.push_back(face);
    return face.Get();
}

KvLoop* AddClosedLoop(KvFace& face, const std::vector<std::pair<KvEdge*, std::uint8_t>>& coedges) {
    KvHandleT<KvLoop> loop(new KvLoop());
    for (const auto& [edge, along] : coedges) {
        KvHandleT<KvCoEdge> coedge(new KvCoEdge());
        coedge->SetEdge(edge);
        coedge->SetOrientationWithLoop(along);
        loop->AddCoEdge(coedge.Get());
    }
    loop->SetOrientationWithSurface(1);
    face.AddLoop(loop.Get());
    return loop.Get();
}

// Radius 2 at a latitude of 30 degrees gives a circle of radius 1.732 at height 1. The first pass
// runs along it and bounds the cap above, the second runs against it; each face gets a sphere of
// its own.
void AddCutSphere(TrimmedBody& body, double radius, double phi) {
    KvEdge* circle = AddCircleEdge(body, radius * std::cos(phi), radius * std::sin(phi));
    for (std::uint8_t along : {1, 0})
        AddClosedLoop(*AddClosedFace(body, new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, radius)), {{circle, along}});
}

// With major 5 and minor 2, tube angle 0 gives a circle of radius 7 at height 0, and a quarter
// turn gives radius 5 at height 2. The band runs along the lower circle and against the upper one;
// the rest does the reverse, so each edge is used once each way.
void AddCutTorus(TrimmedBody& body, double major, double minor, double v1, double v2) {
    KvEdge* lower = AddCircleEdge(body, major + minor * std::cos(v1), minor * std::sin(v1));
    KvEdge* upper = AddCircleEdge(body, major + minor * std::cos(v2), minor * std::sin(v2));
    KvFace* band = AddClosedFace(body, new KvgTorus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, major, minor));
    AddClosedLoop(*band, {{lower, 1}});
    AddClosedLoop(*band, {{upper, 0}});
    KvFace* rest = AddClosedFace(body, new KvgTorus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, major, minor));
    AddClosedLoop(*rest, {{upper, 1}});
    AddClosedLoop(*rest, {{lower, 0}});
}

void AddHoledSphere(TrimmedBody& body, double radius, double alpha, bool withPlug) {
    // The circle lies on the sphere, since the squares of rc and y sum to the squared radius:
    // radius 5 with sin(alpha) = 0.6 gives rc = 3 and y = 4.
    const double rc = radius * std::sin(alpha), y = radius * std::cos(alpha);
    KvgCircle* circle = nullptr;
    // A null circle fails the test that uses it.
    (void)KvgCircle::CreateInRadians(KvgAxis2Placement({0, y, 0}, {0, 1, 0}, {1, 0, 0}), &rc, &circle);
    KvHandleT<KvVertex> v(new KvUniqueVertex({rc, y, 0}, 0.0));
    body.edges.push_back(KvHandleT<KvEdge>(new KvEdge(v.Get(), v.Get(), circle, KvgInterval(0, 2 * kPi), 0.0)));
    KvEdge* edge = body.edges.back().Get();
    AddClosedLoop(*AddClosedFace(body, new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, radius)), {{edge, 0}});
    // Without the plug the edge is used by one face only, so the body stays open at the hole.
    if (withPlug)
        AddClosedLoop(*AddClosedFace(body, new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, radius)), {{edge, 1}});
}
