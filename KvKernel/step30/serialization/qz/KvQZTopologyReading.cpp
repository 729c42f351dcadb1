/*
 * Rebuilds the graph of connexes, shells, faces, loops, co-edges, edges and vertices of a
 * compressed body from its bit stream. ReadQZShellsAndFaces goes through ReadQZShell to
 * CreateQZFace, and the loop, co-edge and boundary readers fill the faces. Edges, their first
 * co-edges and vertices sit in tables addressed by running counters or by indices from the stream,
 * so an entry can be referenced before it is defined. Two pointer maps, co-edge to face and face
 * to orientation, let a co-edge be oriented against one read earlier. The order of the reads is
 * the format itself, so no read may be moved or skipped.
 */
#include "KvKernel/step30/serialization/qz/KvQZTopologyReading.h"

#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZBSplineHermiteCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZBoundaryFitting.h"
#include "KvKernel/step30/serialization/qz/KvQZBrepDataReader.h"
#include "KvKernel/step30/serialization/qz/KvQZClassicalCircle.h"
#include "KvKernel/step30/serialization/qz/KvQZCompositeCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"
#include "KvKernel/step30/serialization/qz/KvQZLineUpPointsCircle.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordKind.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"
#include "KvKernel/step30/serialization/qz/KvQZSameVerticesCircle.h"

#include <memory>

namespace {

// Format versions: point loops lose their curve; separate Iso and Ana counters and the Iso flags; the torus
// extra point.
constexpr std::uint32_t kVersionPointLoops = 3098;
constexpr std::uint32_t kVersionSplitCounters = 5298;
constexpr std::uint32_t kVersionTorusExtraPoint = 6059;

bool Fail(KvQZDeserialization& qz, std::uint32_t status = kKvReadCorrupted) {
    return KV_READ_FAIL(*qz.GetDeserialization(), status);
}

// An index read from the file may grow a table by what the rest of the stream could still define (each
// definition costs at least a bit); beyond that the body is corrupt.
bool CheckTableIndex(KvQZDeserialization& qz, const KvgArrayOfHandle& table, std::uint64_t index) {
    // With 10 entries, index 9 passes at once, while index 12 asks whether the stream can still
    // hold 2 more definitions. The difference is formed only when the index is not below the
    // count, so it cannot wrap.
    const std::uint64_t count = table.GetCount();
    if (index < count)
        return true;
    return qz.GetDeserialization()->CheckCount(index - count, 1);
}

// Tables only grow: index 7 on 5 entries gives 8, the new slots being empty. Call it after
// CheckTableIndex, which bounds how far an index from the stream may push the size.
void GrowTable(KvgArrayOfHandle& table, std::uint32_t index) {
    if (table.GetCount() <= index)
        table.Resize(index + 1);
}

// Null stands both for an index past the end and for an empty slot. The cast is unchecked, so T
// must be the type kept in that table: edges in one, first co-edges in the other.
template <class T> T* EntryAt(KvgArrayOfHandle& table, std::uint32_t index) {
    return index < table.GetCount() ? static_cast<T*>(table[int(index)].Get()) : nullptr;
}

// Without a map nothing is recorded, and orientation lookups for this co-edge then fall back to
// their unknown case.
void MapCoEdgeToFace(KvCoEdge* coedge, KvFace& face) {
    if (KvMapPtrToPtr* map = GetQZCoEdgeFaceMap())
        map->FindOrAdd(coedge) = &face;
}

// The orientation in its shell of the face that holds the co-edge; 2 when either map does not know it.
std::uint8_t FaceOrientationOf(const KvCoEdge& coedge) {
    const KvMapPtrToPtr* faces = GetQZCoEdgeFaceMap();
    const KvMapPtrToPtr* orientations = GetQZFaceOrientationMap();
    void* face = nullptr;
    void* orientation = nullptr;
    if (!faces || !orientations || !faces->Lookup(&coedge, face) || !orientations->Lookup(face, orientation))
        return 2;
    // The map's pointer value is the orientation number itself, stored that way by ReadQZShell,
    // and must never be dereferenced. ReadQZShell enters a face only after it has been read, which
    // is why the readers pass the current face's orientation along as an argument.
    return std::uint8_t(reinterpret_cast<std::uintptr_t>(orientation));
}

// A co-edge not yet added to a loop answers 2, so new sides pass their loop's orientation
// separately.
std::uint8_t LoopOrientationOf(const KvCoEdge& coedge) {
    return coedge.GetLoop() ? coedge.GetLoop()->GetOrientationWithSurface() : 2;
}

// Swaps 0 and 1; the undecided 2 stays 2.
std::uint8_t Opposite(std::uint8_t orientation) {
    return orientation == 0 ? 1 : orientation == 1 ? 0 : orientation;
}

// The edge counter of the mode: Iso or Ana, or the legacy one below the split counters.
std::uint32_t& EdgeCounter(KvQZDeserialization& qz, bool isIso) {
    // A reference is returned so that the caller's increment reaches the counter that supplied the
    // index.
    if (qz.GetFormatVersion() < kVersionSplitCounters)
        return qz.legacyEdgeCounter;
    return isIso ? qz.isoEdgeCounter : qz.anaEdgeCounter;
}

// The new curve record of a curve kind and its circle bits; null with code set for the two escapes.
bool NewCurveRecord(KvQZDeserialization& qz, std::uint32_t kind, std::unique_ptr<KvQZCurve>& record,
                    std::uint8_t& code) {
    switch (kind) {
    case kKvQZLineKind:
        record = std::make_unique<KvQZLine>();
        return true;
    case kKvQZCircleKind: {
        // The circle type is a prefix code: 0 is the classical circle, 1 then 0 the line-up-points
        // circle, 1 then 1 the same-vertices circle. The second bit is in the stream only after a
        // first bit of 1.
        std::uint8_t c1 = 0;
        std::uint8_t c2 = 0;
        if (!qz.ReadBoolean(c1) || (c1 && !qz.ReadBoolean(c2)))
            return false;
        if (!c1)
            record = std::make_unique<KvQZClassicalCircle>();
        else if (!c2)
            record = std::make_unique<KvQZLineUpPointsCircle>();
        else
            record = std::make_unique<KvQZSameVerticesCircle>();
        return true;
    }
    case kKvQZHermiteCurveKind:
        record = std::make_unique<KvQZBSplineHermiteCurve>();
        return true;
    case kKvQZCompositeCurveKind:
        record = std::make_unique<KvQZCompositeCurve>();
        return true;
    // The two escapes succeed without a record; the caller sees the null record and passes the
    // code on to the loop reader.
    case kKvQZEndOfLoopKind:
        code = kKvQZEndOfLoop;
        return true;
    case kKvQZEndOfFaceKind:
        code = kKvQZEndOfFace;
        return true;
    default:
        return Fail(qz);
    }
}

// A missing vertex yields the zero point instead of an error.
void PointOf(const KvVertex* vertex, KvgVector3d& out) {
    out = KvgVector3d{};
    if (vertex)
        vertex->GetPoint(out);
}

// The co-edge joins the ring of the first co-edge of an edge that is already in the table. Fails when that
// co-edge has no loop.
bool JoinRing(KvCoEdge& x, KvCoEdge* y) {
    if (!y)
        return false;
    // The neighbour is added before the loop is tested, so a failure leaves the ring already
    // changed; callers give up the whole read then.
    y->AddNeighbour(&x);
    return y->GetLoop() != nullptr;
}

// A new edge at the index with the body's tolerance and the co-edge as its first co-edge.
KvEdge* NewEdgeAt(KvQZDeserialization& qz, std::uint32_t index, KvCoEdge* first) {
    // Both tables must already reach the index. The edge table's handle holds the new edge, and
    // the first co-edge is what later co-edges of this edge join and are oriented against.
    KvEdge* edge = new KvEdge;
    qz.GetEdgeTable()[int(index)].Assign(edge);
    qz.GetFirstCoEdgeTable()[int(index)].Assign(first);
    edge->SetTolerance(*GetQZTolerance());
    return edge;
}

// The first and last vertex of a co-edge in loop direction.
void LoopEnds(const KvCoEdge& coedge, KvHandleT<KvVertex>& first, KvHandleT<KvVertex>& last) {
    if (coedge.GetOrientationWithLoop() == 1) {
        coedge.GetEdgeStartVertex(first);
        coedge.GetEdgeEndVertex(last);
    } else {
        coedge.GetEdgeEndVertex(first);
        coedge.GetEdgeStartVertex(last);
    }
}

// Tries A, A flipped, then B flipped (A back) until A's last vertex is B's first; keeps the last orientations.
void CheckCorner(KvCoEdge& a, KvCoEdge& b) {
    // Vertices are compared by identity, not by position, so two separate vertices at the same
    // point do not meet.
    const auto meets = [&a, &b]() {
        KvHandleT<KvVertex> af, al, bf, bl;
        LoopEnds(a, af, al);
        LoopEnds(b, bf, bl);
        return al.Get() == bf.Get();
    };
    if (meets())
        return;
    a.SetOrientationWithLoop(Opposite(a.GetOrientationWithLoop()));
    if (meets())
        return;
    // Only one side ends up flipped: A goes back before B is turned. The result is not tested
    // again, so B's flip stays even when the corner still does not meet.
    a.SetOrientationWithLoop(Opposite(a.GetOrientationWithLoop()));
    b.SetOrientationWithLoop(Opposite(b.GetOrientationWithLoop()));
}

// The points a computed side is fitted through: on a torus the first vertex of the side it copies, the corner it
// starts from and the one it ends at, in the order the fit takes them; on a cone the line's ends.
struct SideFitPoints {
    KvgVector3d torusA, torusB, torusC;
    KvgVector3d coneP, coneQ;
};

// The corners of an Iso face's first two sides A and B in loop direction, with their points and the far corner's.
struct IsoCorners {
    IsoCorners(const KvCoEdge& a, const KvCoEdge& b, const KvVertex* farCorner) {
        // The ends depend on the current orientations, so CheckCorner has to run on A and B before
        // the corners are taken.
        LoopEnds(a, aFirst, aLast);
        LoopEnds(b, bFirst, bLast);
        PointOf(aFirst.Get(), aStart);
        PointOf(aLast.Get(), aEnd);
        PointOf(bFirst.Get(), bStart);
        PointOf(bLast.Get(), bEnd);
        PointOf(farCorner, far);
    }
    KvHandleT<KvVertex> aFirst, aLast, bFirst, bLast;
    KvgVector3d aStart, aEnd, bStart, bEnd, far;
};

// The computed side opposite `from`: a copy of from's edge curve moved by the translation (fitted on a torus or a
// cone), on its own or a shared edge at the Iso counter, running from `start` to `end`.
bool BuildComputedSide(KvQZDeserialization& qz, KvFace& face, std::uint8_t loopOrientation,
                       std::uint8_t faceOrientation, KvCoEdge& side, const KvCoEdge& from,
                       const KvgVector3d& translation, const SideFitPoints& fit, KvVertex* start, KvVertex* end) {
    const KvgSurface* surface = face.GetSurface();
    // A face without a surface gets class 0 and so takes the plain translation below.
    const std::uint32_t surfaceClass = surface ? surface->GetClassId() : 0;
    KvHandleT<KvgCurve> source;
    from.GetEdgeCurve(source);
    if (!source)
        return Fail(qz);
    KvgCurve* copy = nullptr;
    if (source->Clone(&copy) != 0 || !copy)
        return Fail(qz);
    // The handle takes the clone at once, so each later failure releases it. The source curve
    // belongs to the other edge and must stay unchanged.
    KvHandleT<KvgCurve> curve(copy);
    if (surfaceClass == KvgTorus::kClassId) {
        if (!FitQZBoundaryCircleToTorus(*static_cast<const KvgTorus*>(surface), fit.torusA, fit.torusB, fit.torusC,
                                        curve))
            return Fail(qz);
    } else if (surfaceClass == KvgCone::kClassId) {
        if (!FitQZBoundaryCurveToCone(fit.coneP, fit.coneQ, curve))
            return Fail(qz);
    } else {
        // With A from (0, 0) to (4, 0) and B from there to (4, 3), the side opposite A is A's
        // curve moved by (0, 3), and the side opposite B is B's curve moved by (-4, 0).
        KvgTransform move;
        if (move.Translate(translation) != 0 || curve->Transform(move, nullptr) != 0)
            return Fail(qz);
    }
    // The fits receive the handle itself and may put another curve in it, so the raw pointer is
    // taken again.
    copy = curve.Get();
    // Opposite sides run against each other in the loop. A source edge running with its loop gives
    // a copy in the wrong direction: A's copy goes from (0, 3) to (4, 3) but must start at (4, 3),
    // where B ends. A source with orientation 0 already runs the right way. On a cone the fitted
    // curve is turned whatever the source's orientation.
    if ((from.GetOrientationWithLoop() == 1 || surfaceClass == KvgCone::kClassId) && copy->Reverse() != 0)
        return Fail(qz);

    std::uint32_t& counter = qz.isoEdgeCounter;
    const bool legacy = qz.GetFormatVersion() < kVersionSplitCounters;
    const std::uint32_t index = legacy ? qz.legacyEdgeCounter : counter;
    if (!CheckTableIndex(qz, qz.GetEdgeTable(), index))
        return false;
    GrowTable(qz.GetEdgeTable(), index);
    GrowTable(qz.GetFirstCoEdgeTable(), index);
    KvEdge* edge = EntryAt<KvEdge>(qz.GetEdgeTable(), index);
    // An edge already at this index was referenced by an earlier face. Its first co-edge is turned
    // to suit, because the new side fixes the edge's direction and always takes orientation 1.
    if (edge) {
        KvCoEdge* y = EntryAt<KvCoEdge>(qz.GetFirstCoEdgeTable(), index);
        if (!y)
            return Fail(qz);
        side.AddNeighbour(y);
        if (!y->GetLoop())
            return Fail(qz);
        y->SetOrientationWithLoop(ComputeQZRelativeOrientation(loopOrientation, faceOrientation, *y));
    } else {
        edge = NewEdgeAt(qz, index, &side);
    }
    // The Iso counter advances in every format, the legacy counter only in formats that take their
    // index from it.
    ++counter;
    if (legacy)
        ++qz.legacyEdgeCounter;
    edge->SetCurve(copy);
    edge->StartVertex().Assign(start);
    edge->EndVertex().Assign(end);
    side.PropagateEdgeToNeighbours(edge);
    side.SetOrientationWithLoop(1);

    // A last check on direction: if the curve's first point lies nearer to the end vertex than to
    // the start vertex, the curve is reversed. Equal distances, as on a closed side, leave it
    // alone.
    KvgInterval range;
    KvgVector3d first;
    if (copy->GetRange(range) != 0 || copy->Evaluate(range.min, 1e-6, false, first) != 0)
        return Fail(qz);
    KvgVector3d startPoint, endPoint;
    PointOf(start, startPoint);
    PointOf(end, endPoint);
    if ((first - endPoint).SquaredLength() < (first - startPoint).SquaredLength() && copy->Reverse() != 0)
        return Fail(qz);
    return true;
}

// A side that takes the existing edge of the index read: it joins the ring, gets r(side, first co-edge) and the
// edge.
bool TakeExistingSide(KvQZDeserialization& qz, std::uint8_t loopOrientation, std::uint8_t faceOrientation,
                      KvCoEdge& side, std::uint32_t index, KvEdge*& edge) {
    // Unlike a reference in ReadQZCoEdge, the index must name an edge that already exists with a
    // first co-edge in a loop; a forward reference is corrupt here, since the caller needs the
    // edge's vertices at once.
    KvEdge* found = EntryAt<KvEdge>(qz.GetEdgeTable(), index);
    KvCoEdge* y = EntryAt<KvCoEdge>(qz.GetFirstCoEdgeTable(), index);
    if (!found || !y || !y->GetLoop())
        return Fail(qz);
    y->AddNeighbour(&side);
    side.SetOrientationWithLoop(ComputeQZRelativeOrientation(loopOrientation, faceOrientation, *y));
    side.PropagateEdgeToNeighbours(found);
    edge = found;
    return true;
}

// The co-edge joined to the ring of the first co-edge f of an edge takes f's orientation when f's face is unknown,
// the opposite in the same loop, else the relative one.
std::uint8_t OrientationAgainst(const KvCoEdge& coedge, std::uint8_t faceOrientation, const KvCoEdge& f) {
    // The first case covers a co-edge that no face has registered. The second is a seam: one loop
    // runs along the same edge twice, once each way, so 1 gives 0 and 0 gives 1.
    void* fFace = nullptr;
    const KvMapPtrToPtr* map = GetQZCoEdgeFaceMap();
    if (!map || !map->Lookup(&f, fFace))
        return f.GetOrientationWithLoop();
    if (f.GetLoop() == coedge.GetLoop())
        return Opposite(f.GetOrientationWithLoop());
    return ComputeQZRelativeOrientation(LoopOrientationOf(coedge), faceOrientation, f);
}

} // namespace

// Two co-edges of an edge run opposite ways when both their loops agree with their faces'
// orientations, or neither does. With x at loop 1, face 1 and y at loop 0, face 0 both agree,
// giving 0; with y at loop 0, face 1 only x agrees, giving 1. The result suits a co-edge whose
// partner has orientation 1. Two unknown values of 2 count as agreeing.
std::uint8_t ComputeQZRelativeOrientation(std::uint8_t xLoopOrientation, std::uint8_t xFaceOrientation,
                                          const KvCoEdge& y) {
    const bool ySame = LoopOrientationOf(y) == FaceOrientationOf(y);
    const bool xSame = xLoopOrientation == xFaceOrientation;
    return ySame == xSame ? 0 : 1;
}

// One leading bit tells a body of one connex with one shell from the general form, which stores a
// connex count and a shell count for each connex. Each shell gets its own Iso flag array, in
// reading order across all connexes.
bool ReadQZShellsAndFaces(KvQZDeserialization& qz, KvQZBrepDataReader& reader, KvBrepData& body) {
    if (KvTopoContext* context = body.GetTopoContext())
        context->SetBehaviourBit2(true);
    std::uint8_t single = 0;
    if (!qz.ReadBoolean(single))
        return false;
    auto& flags = reader.GetIsoFlagArrays();
    if (single) {
        // The array is added before back() is taken, so the reference handed to ReadQZShell is to
        // this shell's array and stays good while the shell is read.
        reader.ResizeQZFlagArrays(flags.size() + 1);
        const KvHandleT<KvConnex> connex(new KvConnex);
        const KvHandleT<KvShell> shell(new KvShell);
        const bool read = ReadQZShell(qz, reader, *shell, flags.back());
        // The shell and connex join the body even if the read failed, and the result is returned
        // afterwards; in the general form below a failing shell is not attached.
        connex->AddShell(shell.Get());
        body.AddConnex(connex.Get());
        return read;
    }
    std::uint32_t connexCount = 0;
    if (!qz.ReadWidthPrefixedUnsigned(connexCount))
        return false;
    // Every connex takes at least its shell count's width prefix.
    if (!qz.GetDeserialization()->CheckCount(connexCount, 5))
        return false;
    for (std::uint32_t c = 0; c < connexCount; ++c) {
        const KvHandleT<KvConnex> connex(new KvConnex);
        std::uint32_t shellCount = 0;
        if (!qz.ReadWidthPrefixedUnsigned(shellCount) || !qz.GetDeserialization()->CheckCount(shellCount, 2))
            return false;
        for (std::uint32_t s = 0; s < shellCount; ++s) {
            reader.ResizeQZFlagArrays(flags.size() + 1);
            const KvHandleT<KvShell> shell(new KvShell);
            if (!ReadQZShell(qz, reader, *shell, flags.back()))
                return false;
            connex->AddShell(shell.Get());
        }
        body.AddConnex(connex.Get());
    }
    return true;
}

// Reads the faces one after another, then one Iso flag for each face. The flags come after the
// last face, so they cannot be used while the faces are read.
bool ReadQZShell(KvQZDeserialization& qz, KvQZBrepDataReader& reader, KvShell& shell, KvgArrayOfByte& isoFlags) {
    KvDeserialization& in = *qz.GetDeserialization();
    std::uint8_t single = 0;
    if (!qz.ReadBoolean(single))
        return false;
    // The single-face form stores no count, and its shell is marked as not closed.
    std::uint32_t count = 1;
    if (single)
        shell.SetClosed(0);
    else if (!qz.ReadWidthPrefixedUnsigned(count))
        return false;
    // A face takes at least its kind, orientation and loop bits.
    if (!in.CheckCount(count, 4))
        return false;
    for (std::uint32_t f = 0; f < count; ++f) {
        const KvHandleT<KvFace> face(new KvFace);
        std::uint8_t orientation = 2;
        if (!CreateQZFace(qz, &reader, face.Get(), orientation))
            return false;
        if (shell.AddFace(face.Get(), orientation) != 0)
            return Fail(qz);
        // The orientation is recorded only after the face is complete and in the shell; co-edges
        // of later faces find it here when they are oriented against this face.
        if (KvMapPtrToPtr* map = GetQZFaceOrientationMap())
            map->FindOrAdd(face.Get()) = reinterpret_cast<void*>(std::uintptr_t(orientation));
        const KvSessionCallbacks* callbacks = in.GetProgress().observer;
        if (in.IsAborted())
            return Fail(qz);
        if (in.faceProgressMode == 1) {
            if (in.faceTotal > 0 && callbacks && callbacks->setProgressPosition) {
                // The faces share 20 progress steps, and the callback runs only when the step
                // changes. With 100 faces, the fifth moves from 20 * 4 / 100 = 0 to 20 * 5 / 100 =
                // 1 and reports 1; the sixth stays at 1 and is silent. The 64-bit product keeps
                // large face counts from overflowing.
                const std::uint64_t before = 20ull * in.faceCount / in.faceTotal;
                const std::uint64_t after = 20ull * (std::uint64_t(in.faceCount) + 1) / in.faceTotal;
                if (after != before)
                    callbacks->setProgressPosition(int(after));
            }
            ++in.faceCount;
        }
    }
    // Older formats store no flags, so the array stays empty for them instead of holding one entry
    // per face.
    isoFlags.Clear();
    if (qz.GetFormatVersion() >= kVersionSplitCounters) {
        isoFlags.Reserve(count);
        for (std::uint32_t f = 0; f < count; ++f) {
            std::uint8_t flag = 0;
            if (!qz.ReadBoolean(flag))
                return false;
            isoFlags.Append(flag);
        }
    }
    return true;
}

bool ReadQZLoopStart(KvQZDeserialization& qz, KvHandleT<KvLoop>& loop) {
    std::uint8_t orientation = 0;
    if (!qz.ReadBoolean(orientation))
        return false;
    loop.Assign(new KvLoop);
    loop->SetOrientationWithSurface(orientation);
    return true;
}

// Reads co-edges into the current loop until an escape code ends it. End of loop starts another
// loop with its own orientation bit; end of face closes the last one. A loop is added to the face
// only when its escape arrives, so a failure leaves the unfinished loop out.
bool ReadQZAnaFaceLoops(KvQZDeserialization& qz, KvFace& face, std::uint8_t faceOrientation) {
    KvHandleT<KvLoop> loop;
    if (!ReadQZLoopStart(qz, loop))
        return false;
    const std::uint32_t format = qz.GetFormatVersion();
    bool allPointLoops = true;
    for (;;) {
        std::uint8_t code = kKvQZCoEdgeRead;
        if (!ReadQZCoEdge(qz, face, faceOrientation, *loop, code, false))
            return false;
        if (code == kKvQZCoEdgeRead)
            continue;
        if (format >= kVersionPointLoops) {
            bool point = false;
            // A point loop is a single co-edge without UV curve or neighbour, on an edge whose two
            // vertices are the same object and whose line has a range of zero length. An inverted
            // range counts as zero length too. Such an edge keeps its vertex and loses its curve.
            if (loop->GetCoEdgeCount() == 1) {
                const KvCoEdge* coedge = loop->GetCoEdge(0);
                KvEdge* edge = coedge->GetEdge();
                const KvgCurve* curve = edge ? edge->GetCurve() : nullptr;
                KvgInterval range;
                if (!coedge->GetUVCurve() && !coedge->GetNextNeighbour() && edge &&
                    edge->GetStartVertex() == edge->GetEndVertex() && curve &&
                    curve->GetClassId() == KvgLine::kClassId && curve->GetRange(range) == 0 &&
                    (range.max >= range.min ? range.max - range.min : 0.0) == 0.0) {
                    point = true;
                    edge->SetCurve(nullptr);
                }
            }
            if (!point)
                allPointLoops = false;
        }
        face.AddLoop(loop.Get());
        if (code == kKvQZEndOfFace)
            break;
        if (!ReadQZLoopStart(qz, loop))
            return false;
    }
    // The extra point is in the stream only when every loop was a point loop and the face's linked
    // record is a torus. Deciding this differently would shift all later reads.
    if (format >= kVersionTorusExtraPoint && allPointLoops)
        if (auto* torus = dynamic_cast<KvQZAnaTorus*>(GetQZLinkedRecord(&face))) {
            if (!qz.ReadQuantisedVector(torus->extraPoint))
                return false;
            torus->hasExtraPoint = 1;
        }
    return true;
}

// Reads one entry of a loop: a reference to an edge by index, a new edge with its curve record and
// two vertices, or an escape that ends the loop or face. After an escape the loop is unchanged and
// only code tells the caller. The Iso flag selects the counter that numbers new edges.
bool ReadQZCoEdge(KvQZDeserialization& qz, KvFace& face, std::uint8_t faceOrientation, KvLoop& loop, std::uint8_t& code,
                  bool isIso) {
    code = kKvQZCoEdgeRead;
    std::uint8_t isNew = 0;
    if (!qz.ReadBoolean(isNew))
        return false;
    KvgArrayOfHandle& edges = qz.GetEdgeTable();
    KvgArrayOfHandle& firsts = qz.GetFirstCoEdgeTable();
    if (!isNew) {
        std::uint32_t index = 0;
        if (!qz.ReadUnsignedBits(qz.indexWidth, index))
            return false;
        if (!CheckTableIndex(qz, edges, index))
            return false;
        const KvHandleT<KvCoEdge> x(new KvCoEdge);
        // The co-edge enters its loop and the face map before it is oriented, because
        // OrientationAgainst reads its loop.
        loop.AddCoEdge(x.Get());
        MapCoEdgeToFace(x.Get(), face);
        GrowTable(edges, index);
        GrowTable(firsts, index);
        KvEdge* edge = EntryAt<KvEdge>(edges, index);
        if (edge) {
            KvCoEdge* y = EntryAt<KvCoEdge>(firsts, index);
            if (!JoinRing(*x, y))
                return Fail(qz);
            x->SetOrientationWithLoop(OrientationAgainst(*x, faceOrientation, *y));
        } else {
            edge = NewEdgeAt(qz, index, x.Get());
            // A forward reference: the edge has no curve or vertices yet, so no direction can be
            // derived. The co-edge that defines the edge from another loop replaces this 2.
            x->SetOrientationWithLoop(2);
        }
        x->PropagateEdgeToNeighbours(edge);
        return true;
    }

    std::uint32_t kind = 0;
    if (!ReadQZRecordKind(qz, kind))
        return false;
    std::unique_ptr<KvQZCurve> record;
    try {
        if (!NewCurveRecord(qz, kind, record, code))
            return false;
    } catch (const KvgMallocException&) {
        return Fail(qz, kKvReadNoMemory);
    }
    // Only the two escapes arrive here without a record.
    if (!record)
        return true;

    const KvHandleT<KvCoEdge> x(new KvCoEdge);
    loop.AddCoEdge(x.Get());
    MapCoEdgeToFace(x.Get(), face);
    std::uint32_t& counter = EdgeCounter(qz, isIso);
    const std::uint32_t index = counter;
    if (!CheckTableIndex(qz, edges, index))
        return false;
    GrowTable(edges, index);
    GrowTable(firsts, index);
    KvEdge* edge = EntryAt<KvEdge>(edges, index);
    // The edge may exist already through a forward reference. This co-edge defines it and takes
    // orientation 1, so a first co-edge from another loop is oriented to match it.
    if (edge) {
        KvCoEdge* y = EntryAt<KvCoEdge>(firsts, index);
        if (!JoinRing(*x, y))
            return Fail(qz);
        if (y->GetLoop() != &loop)
            y->SetOrientationWithLoop(
                ComputeQZRelativeOrientation(loop.GetOrientationWithSurface(), faceOrientation, *y));
    } else {
        edge = NewEdgeAt(qz, index, x.Get());
    }
    ++counter;
    x->SetOrientationWithLoop(1);
    x->PropagateEdgeToNeighbours(edge);

    KvHandleT<KvVertex> start, end;
    std::uint8_t startDefined = 0;
    std::uint8_t endDefined = 0;
    // Both vertices come before the curve's own data in the stream. Either one may still be a
    // placeholder without a point, which the two flags report.
    if (!ReadQZVertex(qz, start, startDefined) || !ReadQZVertex(qz, end, endDefined))
        return false;
    edge->StartVertex() = start;
    edge->EndVertex() = end;
    KvQZCurve* raw = record.get();
    // From here the record belongs to the curve list until it is linked to the edge.
    RegisterQZCurveRecord(record.release());
    if (!raw->Read(qz))
        return false;
    // A record already linked to the edge may receive a target once only; a second one is corrupt
    // data.
    if (auto* linked = dynamic_cast<KvQZCurve*>(GetQZLinkedRecord(edge))) {
        if (linked->GetTarget())
            return Fail(qz);
        linked->SetTarget(x.Get());
    }
    if (!startDefined || !endDefined) {
        // The curve waits for the vertices: the edge holds the record, the list lets it go.
        KvgArrayOfPointer& list = QZCurveRecordList();
        // ReleaseQZRecords deletes every listed record whatever its reference count, so the record
        // has to leave the list before the edge takes it. The search runs from the back, where the
        // newest entries are expected.
        for (std::uint32_t k = list.GetCount(); k-- > 0;)
            if (list[int(k)] == raw) {
                list.RemoveAt(int(k));
                break;
            }
        SetLinkedObject(edge, raw);
        return true;
    }
    KvgVector3d startPoint, endPoint;
    PointOf(start.Get(), startPoint);
    PointOf(end.Get(), endPoint);
    KvHandleT<KvgCurve> curve;
    // A record that cannot build its curve falls back to a straight line between the vertices; the
    // read fails only when that cannot be made either.
    if (!raw->Build(startPoint, endPoint, curve) && !BuildQZStraightLine(startPoint, endPoint, curve))
        return Fail(qz);
    edge->SetCurve(curve.Get());
    return true;
}

// A new vertex stores its point and takes the next index; otherwise an index is read, which may
// name a vertex whose point comes later. The defined flag tells the caller whether the point can
// be used already.
bool ReadQZVertex(KvQZDeserialization& qz, KvHandleT<KvVertex>& vertex, std::uint8_t& defined) {
    std::uint8_t isNew = 0;
    if (!qz.ReadBoolean(isNew))
        return false;
    KvgArrayOfHandle& table = qz.GetVertexTable();
    if (isNew) {
        KvgVector3d point;
        if (!qz.ReadQuantisedVector(point))
            return false;
        // Since the split counters, Iso vertices are numbered from 0 and Ana vertices follow all
        // the Iso ones: with an Iso total of 8, Ana vertex 3 gets index 11. The sum is formed in
        // 64 bits so that it cannot wrap before the range test. Older formats use one running
        // index.
        std::uint64_t index = qz.vertexIndex;
        const bool split = qz.GetFormatVersion() >= kVersionSplitCounters;
        if (split) {
            if (qz.faceKind == 0)
                index = qz.isoVertexCounter;
            else if (qz.faceKind == 1)
                index = std::uint64_t(qz.isoVertexTotal) + qz.anaVertexCounter;
            else
                return Fail(qz);
        }
        if (index > 0xFFFFFFFEu || !CheckTableIndex(qz, table, index))
            return Fail(qz);
        GrowTable(table, std::uint32_t(index));
        KvVertex* held = vertex.Get();
        // A placeholder left by a forward reference takes the point, so the edges holding it see it.
        KvVertex* entry = static_cast<KvVertex*>(table[int(index)].Get());
        // The placeholder is reused only while its index is undefined; a defined vertex is not
        // moved, and a new one takes over its slot. A vertex passed in by the caller takes
        // precedence.
        if (!held && entry && entry->IsKindOf(KvUniqueVertex::kClassId) && !qz.IsVertexDefined(std::uint32_t(index)))
            held = entry;
        if (held) {
            if (!held->IsKindOf(KvUniqueVertex::kClassId))
                return Fail(qz);
            static_cast<KvUniqueVertex*>(held)->SetPoint(point);
        } else {
            held = new KvUniqueVertex(point, 0.0);
        }
        vertex.Assign(held);
        table[int(index)].Assign(held);
        qz.SetVertexDefined(std::uint32_t(index));
        // The split counters advance by face kind, while the running index advances for every new
        // vertex in all formats.
        if (split) {
            if (qz.faceKind == 0)
                ++qz.isoVertexCounter;
            else
                ++qz.anaVertexCounter;
        }
        ++qz.vertexIndex;
        defined = 1;
        return true;
    }
    std::uint32_t index = 0;
    if (!qz.ReadUnsignedBits(qz.indexWidth, index))
        return false;
    if (!CheckTableIndex(qz, table, index))
        return false;
    GrowTable(table, index);
    defined = qz.IsVertexDefined(index) ? 1 : 0;
    // The placeholder is shared through the table, so every edge that refers to this index gets
    // the same vertex object.
    if (!table[int(index)].Get())
        table[int(index)].Assign(new KvUniqueVertex);
    vertex.Assign(static_cast<KvVertex*>(table[int(index)].Get()));
    return true;
}

// Completes a four-sided Iso loop whose first two sides A and B are already present. C runs from
// B's end to the far corner and D from there back to A's start. Each is either an existing edge or
// computed from the side opposite it. Both choices are read before any side is made.
bool ReadQZIsoFaceBoundary(KvQZDeserialization& qz, KvFace& face, std::uint8_t faceOrientation) {
    KvLoop* loop = face.GetLoopCount() ? face.GetLoop(0) : nullptr;
    if (!loop || loop->GetCoEdgeCount() < 2)
        return Fail(qz);
    const std::uint8_t loopOrientation = loop->GetOrientationWithSurface();
    KvCoEdge& a = *loop->GetCoEdge(0);
    KvCoEdge& b = *loop->GetCoEdge(1);
    std::uint8_t newC = 0;
    std::uint8_t newD = 0;
    std::uint32_t indexC = 0;
    std::uint32_t indexD = 0;
    if (!qz.ReadBoolean(newC) || (!newC && !qz.ReadUnsignedBits(qz.indexWidth, indexC)) || !qz.ReadBoolean(newD) ||
        (!newD && !qz.ReadUnsignedBits(qz.indexWidth, indexD)))
        return false;
    const KvHandleT<KvCoEdge> c(new KvCoEdge);
    const KvHandleT<KvCoEdge> d(new KvCoEdge);
    KvHandleT<KvVertex> far;
    KvEdge* edge = nullptr;
    if (!newC) {
        if (!TakeExistingSide(qz, loopOrientation, faceOrientation, *c, indexC, edge))
            return false;
        // The far corner is C's last vertex in loop direction: the edge's start when C runs
        // against the edge, otherwise its end. For D below it is the first vertex, so the choice
        // is the other way round.
        far.Assign(c->GetOrientationWithLoop() == 0 ? edge->GetStartVertex() : edge->GetEndVertex());
    }
    if (!newD) {
        if (!TakeExistingSide(qz, loopOrientation, faceOrientation, *d, indexD, edge))
            return false;
        far.Assign(d->GetOrientationWithLoop() == 0 ? edge->GetEndVertex() : edge->GetStartVertex());
    }
    // Only when neither side exists does the stream hold the far corner, and its point must be
    // known now because both computed sides need it.
    if (newC && newD) {
        std::uint8_t defined = 0;
        if (!ReadQZVertex(qz, far, defined))
            return false;
        if (!defined)
            return Fail(qz);
    }
    if (newC) {
        CheckCorner(a, b);
        const IsoCorners k(a, b, far.Get());
        const SideFitPoints fit{k.aStart, k.bEnd, k.far, k.far, k.bEnd};
        if (!BuildComputedSide(qz, face, loopOrientation, faceOrientation, *c, a, k.bEnd - k.bStart, fit, k.bLast.Get(),
                               far.Get()))
            return false;
    }
    // The sides join the loop in the order C, D, and only once made; until then they have no loop,
    // so their builds are given the loop's orientation.
    loop->AddCoEdge(c.Get());
    MapCoEdgeToFace(c.Get(), face);
    if (!newD) {
        loop->AddCoEdge(d.Get());
        MapCoEdgeToFace(d.Get(), face);
        return true;
    }
    // This step is also reached when C took an existing edge, in which case the corner of A and B
    // has not been checked yet.
    CheckCorner(a, b);
    const IsoCorners k(a, b, far.Get());
    const SideFitPoints fit{k.bEnd, k.aStart, k.far, k.aStart, k.far};
    if (!BuildComputedSide(qz, face, loopOrientation, faceOrientation, *d, b, k.aStart - k.aEnd, fit, far.Get(),
                           k.aFirst.Get()))
        return false;
    loop->AddCoEdge(d.Get());
    MapCoEdgeToFace(d.Get(), face);
    return true;
}

void MapQZCoEdgeToFace(KvCoEdge* coedge, KvFace& face) {
    MapCoEdgeToFace(coedge, face);
}

// Gives the co-edge the edge at the next Iso index, creating it when the slot is empty. The edge
// comes back without a curve and is not propagated to the co-edge's ring here. The co-edge should
// already be in its loop, since its orientation is read from there.
bool ClaimQZNextEdge(KvQZDeserialization& qz, std::uint8_t faceOrientation, KvCoEdge& coedge, KvHandleT<KvEdge>& edge) {
    const bool legacy = qz.GetFormatVersion() < kVersionSplitCounters;
    const std::uint32_t index = legacy ? qz.legacyEdgeCounter : qz.isoEdgeCounter;
    KvgArrayOfHandle& edges = qz.GetEdgeTable();
    KvgArrayOfHandle& firsts = qz.GetFirstCoEdgeTable();
    if (!CheckTableIndex(qz, edges, index))
        return false;
    GrowTable(edges, index);
    GrowTable(firsts, index);
    if (KvEdge* held = EntryAt<KvEdge>(edges, index)) {
        // An edge with a curve at the next index belongs to another face: taking it would overwrite that face's
        // edge, and every later side would claim the same index.
        if (held->GetCurve())
            return Fail(qz);
        KvCoEdge* f = EntryAt<KvCoEdge>(firsts, index);
        if (!JoinRing(coedge, f))
            return Fail(qz);
        // If the first co-edge belongs to another loop of a known face, it is the one that turns
        // and the claiming co-edge keeps its direction. In the other two cases the claiming
        // co-edge is set instead.
        void* fFace = nullptr;
        const KvMapPtrToPtr* map = GetQZCoEdgeFaceMap();
        if (!map || !map->Lookup(f, fFace))
            coedge.SetOrientationWithLoop(f->GetOrientationWithLoop());
        else if (f->GetLoop() == coedge.GetLoop())
            coedge.SetOrientationWithLoop(Opposite(f->GetOrientationWithLoop()));
        else
            f->SetOrientationWithLoop(ComputeQZRelativeOrientation(LoopOrientationOf(coedge), faceOrientation, *f));
        edge.Assign(held);
    } else {
        edge.Assign(NewEdgeAt(qz, index, &coedge));
    }
    ++qz.isoEdgeCounter;
    if (legacy)
        ++qz.legacyEdgeCounter;
    return true;
}

// Resolves an edge index read from the stream for a co-edge already in its loop. An unknown index
// creates an empty edge with this co-edge as its first, and the co-edge's orientation is left
// untouched.
bool ResolveQZEdgeReference(KvQZDeserialization& qz, std::uint32_t index, KvCoEdge& coedge,
                            std::uint8_t faceOrientation, KvHandleT<KvEdge>& edge, bool& existed) {
    KvgArrayOfHandle& edges = qz.GetEdgeTable();
    KvgArrayOfHandle& firsts = qz.GetFirstCoEdgeTable();
    if (!CheckTableIndex(qz, edges, index))
        return false;
    // The size is compared before the table grows. An index inside the table can still be an empty
    // slot, so the flag is cleared again below and ends up true only when an edge was really
    // there.
    existed = index < edges.GetCount();
    GrowTable(edges, index);
    GrowTable(firsts, index);
    if (KvEdge* held = EntryAt<KvEdge>(edges, index)) {
        KvCoEdge* f = EntryAt<KvCoEdge>(firsts, index);
        if (!JoinRing(coedge, f))
            return Fail(qz);
        coedge.SetOrientationWithLoop(OrientationAgainst(coedge, faceOrientation, *f));
        edge.Assign(held);
        return true;
    }
    existed = false;
    edge.Assign(NewEdgeAt(qz, index, &coedge));
    return true;
}
