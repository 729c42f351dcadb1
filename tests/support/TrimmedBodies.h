// B-rep bodies of trimmed faces built in memory: boxes whose coedges carry (u,v) lines and closed cylinders whose
// edges have only 3D curves, on one shell with behaviour bit 0 set.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"

#include <vector>

struct TrimmedBody {
    KvHandleT<KvTopoContext> context;
    KvHandleT<KvBrepData> body;
    KvHandleT<KvShell> shell;
    std::vector<KvHandleT<KvFace>> faces;
    std::vector<KvHandleT<KvEdge>> edges;

    // An empty body of one connex and one shell, behaviour bit 0 set.
    TrimmedBody();
    ~TrimmedBody();
};

// A face of the surface over the domain (the surface's domain too) on the body's shell, same sense.
KvFace* AddTrimmedFace(TrimmedBody& body, KvgSurface* surface, const KvgBox2d& domain);

// A coedge of a loop: its edge, whether it runs with the edge, and its (u,v) curve (orientation 1) or none.
struct TrimmedCoEdge {
    KvEdge* edge;
    std::uint8_t withEdge;
    KvHandleT<KvgCurve> uv;
};

// A loop of the coedges, in order, added to the face; the face's outer loop becomes its first.
KvLoop* AddTrimmedLoop(KvFace& face, const std::vector<TrimmedCoEdge>& coedges);

// The cube [origin, origin + size]^3: six planes with outward normals u x v over [0, size]^2, each bounded by one
// loop of four lines running counter-clockwise in (u,v), every coedge with its (u,v) line; 12 edges.
void AddTrimmedBox(TrimmedBody& body, const KvgVector3d& origin, double size);
// A closed cylinder about the z axis through origin: the side face (u over [0, 2 pi], v over [0, height]) bounded by
// the bottom circle, the seam up, the top circle backwards and the seam down; a disc cap at each end (the bottom one
// with u along y and v along x, so facing down). Every edge has only its 3D curve.
void AddTrimmedCylinder(TrimmedBody& body, const KvgVector3d& origin, double radius, double height);
// The coedges of one edge become ring neighbours (seams and the two faces of an edge).
void LinkTrimmedNeighbours(TrimmedBody& body);
