/*
 * Builds single-loop faces edge by edge from a list of points, and reads a whole compressed body
 * from bytes. The face builder creates all vertices first, so that neighbouring edges share one
 * vertex object, then wraps each edge in a co-edge and hangs the finished loop on the face. The
 * body read leaves its result, status and body in the caller's struct.
 */
#include "tests/support/QZTestFaces.h"

#include "tests/support/QZTestStream.h"

#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"

KvHandleT<KvFace> QZTestLoopFace(const std::vector<KvgVector3d>& points, bool withCurves,
                                 const std::vector<KvHandleT<KvgCurve>>& curves) {
    KvHandleT<KvFace> face(new KvFace);
    const KvHandleT<KvLoop> loop(new KvLoop);
    loop->SetOrientationWithSurface(1);
    std::vector<KvHandleT<KvVertex>> vertices;
    for (const KvgVector3d& p : points)
        vertices.emplace_back(new KvUniqueVertex(p, 0.0));
    for (std::size_t k = 0; k < points.size(); ++k) {
        const KvHandleT<KvEdge> edge(new KvEdge);
        edge->StartVertex() = vertices[k];
        // The modulo closes the loop: with 4 points, edge 3 ends at vertex (3 + 1) % 4 = 0. An
        // empty list gives a loop without co-edges.
        edge->EndVertex() = vertices[(k + 1) % points.size()];
        edge->SetTolerance(0.01);
        if (withCurves) {
            // The curve list may be shorter than the point list: an index past its end counts as
            // null.
            KvHandleT<KvgCurve> curve = k < curves.size() ? curves[k] : KvHandleT<KvgCurve>();
            if (!curve)
                // A line not built leaves the edge without a curve.
                static_cast<void>(BuildQZStraightLine(points[k], points[(k + 1) % points.size()], curve));
            edge->SetCurve(curve.Get());
        }
        const KvHandleT<KvCoEdge> coedge(new KvCoEdge);
        coedge->SetOrientationWithLoop(1);
        coedge->SetEdge(edge.Get());
        loop->AddCoEdge(coedge.Get());
    }
    face->AddLoop(loop.Get());
    return face;
}

const KvFace* QZTestBodyRead::Face(std::uint32_t k) const {
    return body->GetFace(k, nullptr, static_cast<KvShell**>(nullptr));
}

void ReadQZTestBody(const std::vector<std::uint8_t>& bytes, QZTestBodyRead& out, std::uint32_t version) {
    QZTestStream in(bytes, version);
    // The stream's constructor sets only the authoring version, so the legacy one must be set
    // before the read starts.
    in.context.GetVersionRecord().legacy = version;
    in.reader.SetCurrentTopoContext(out.current.Get());
    out.read = ReadQZBrepData(in.reader, out.body.Get());
    out.status = in.reader.GetStatus();
}
