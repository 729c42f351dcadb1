// The B-rep topology classes on their own: identities, rings, vertices, intervals, bodies, contexts and loops.
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvComputedLoop.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoopSampleRecord.h"
#include "KvKernel/step30/KvMultipleVertex.h"
#include "KvKernel/step30/KvOuterLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/KvWireBody.h"
#include "support/TestAnalyticSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Walks a table of one object per topology class and checks its class id, its PRC type and the ids
// that IsKindOf accepts and refuses. The three loop classes share the PRC type 148, so the type
// alone does not tell them apart.
TEST(KvTopologyModel, ClassIdentities) {
    struct Case {
        KvTopoItem* item;
        std::uint32_t classId;
        std::uint32_t prcType;
        std::vector<std::uint32_t> kindOf;
        std::vector<std::uint32_t> notKindOf;
    };
    const std::vector<std::uint32_t> base = {1000001, 1000041, 1000040};
    auto with = [&](std::vector<std::uint32_t> ids) {
        ids.insert(ids.end(), base.begin(), base.end());
        return ids;
    };
    Case cases[] = {
        {new KvConnex, 1000011, 151, with({1000011}), {1000012, 1000010}},
        {new KvBrepData, 1000012, 154, with({1000012, 1000020}), {1000011}},
        {new KvSingleWireBody, 1000018, 153, with({1000018, 1000020}), {1000012}},
        {new KvWireBody, 1000019, 157, with({1000019, 1000020}), {1000018}},
        {new KvShell, 1000010, 150, with({1000010}), {1000011}},
        {new KvFace, 1000009, 149, with({1000009}), {1000008}},
        {new KvLoop, 1000008, 148, with({1000008}), {1000015}},
        {new KvComputedLoop, 1000015, 148, with({1000015, 1000008}), {1000016}},
        {new KvOuterLoop, 1000016, 148, with({1000016, 1000015, 1000008}), {1000009}},
        {new KvCoEdge, 1000007, 147, with({1000007}), {1000006}},
        {new KvWireEdge, 1000017, 145, with({1000017}), {1000006}},
        {new KvEdge, 1000006, 146, with({1000006}), {1000017}},
        {new KvUniqueVertex, 1000004, 144, with({1000004, 1000002}), {1000003}},
        {new KvMultipleVertex, 1000003, 143, with({1000003, 1000002}), {1000004}},
    };
    for (Case& c : cases) {
        // The table holds plain new pointers; the handle takes each one over and frees it at the
        // end of its turn.
        KvHandleT<KvTopoItem> item(c.item);
        SCOPED_TRACE(c.classId);
        EXPECT_EQ(item->GetClassId(), c.classId);
        EXPECT_EQ(item->GetPRCType(), c.prcType);
        for (std::uint32_t id : c.kindOf)
            EXPECT_TRUE(item->IsKindOf(id)) << id;
        for (std::uint32_t id : c.notKindOf)
            EXPECT_FALSE(item->IsKindOf(id)) << id;
    }
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    EXPECT_TRUE(context->IsKindOf(1000014) && context->IsKindOf(1000044) && context->IsKindOf(1000040));
    EXPECT_FALSE(context->IsKindOf(1000001));
    EXPECT_EQ(context->GetPRCType(), 141u);

    // Compressed forms, and the loop's constant flags.
    EXPECT_EQ(KvBrepData().GetCompressedPRCType(), 156u);
    EXPECT_EQ(KvSingleWireBody().GetCompressedPRCType(), 155u);
    EXPECT_EQ(KvWireBody().GetCompressedPRCType(), 140u);
    const KvLoop loop;
    const KvComputedLoop computed;
    const KvOuterLoop outer;
    EXPECT_EQ(std::vector<bool>({loop.IsComputed(), computed.IsComputed(), outer.IsComputed()}),
              std::vector<bool>({false, true, true}));
    EXPECT_EQ(std::vector<bool>({loop.HasOwnBoundary(), computed.HasOwnBoundary(), outer.HasOwnBoundary()}),
              std::vector<bool>({true, true, false}));

    // An edge serves wherever a wire edge does.
    KvHandleT<KvSingleWireBody> single(new KvSingleWireBody());
    KvHandleT<KvEdge> edge(new KvEdge());
    // Accepted although the table above shows that an edge refuses the wire edge's id 1000017, so
    // IsKindOf with that id is no test for what fits here.
    EXPECT_EQ(single->SetWireEdge(edge.Get()), 0);
    EXPECT_EQ(single->GetConnexes().Get(), edge.Get());
    KvWireBody wires;
    wires.AddWireEdge(edge.Get());
    EXPECT_EQ(wires.GetConnexCount(), 1u);
}

// The ring of the coedge as a string of names, from the coedge on.
std::string Ring(const KvCoEdge* start, const std::map<const KvCoEdge*, char>& names) {
    // Stops after ten names, so a damaged ring that never comes back to start still ends. A coedge
    // with a null link gives just its own name.
    std::string ring(1, names.at(start));
    for (const KvCoEdge* p = start->GetNextNeighbour(); p && p != start && ring.size() < 10; p = p->GetNextNeighbour())
        ring += names.at(p);
    return ring;
}

TEST(KvTopologyModel, RingsSpliceAndShareOneEdge) {
    KvHandleT<KvCoEdge> a(new KvCoEdge()), b(new KvCoEdge()), c(new KvCoEdge()), d(new KvCoEdge());
    const std::map<const KvCoEdge*, char> names = {{a.Get(), 'A'}, {b.Get(), 'B'}, {c.Get(), 'C'}, {d.Get(), 'D'}};
    KvHandleT<KvEdge> first(new KvEdge()), second(new KvEdge());
    a->SetEdge(first.Get());
    a->AddNeighbour(b.Get()); // B has no edge: it takes A's
    EXPECT_EQ(b->GetEdge(), first.Get());
    c->AddNeighbour(d.Get());
    EXPECT_EQ(Ring(a.Get(), names), "AB");
    EXPECT_EQ(c->GetEdge(), nullptr);

    a->AddNeighbour(a.Get());
    EXPECT_EQ(Ring(a.Get(), names), "AB");
    // Splices whole rings: C goes right after A, and D, the last of C's ring, links on to A's old
    // neighbour B. A-B and C-D become A-C-D-B.
    a->AddNeighbour(c.Get());
    EXPECT_EQ(Ring(a.Get(), names), "ACDB");
    EXPECT_EQ(c->GetEdge(), first.Get()); // A's edge went round the members without one
    EXPECT_EQ(d->GetEdge(), first.Get());

    // A member of the same ring: no link changes, the edge is still shared from it.
    b->SetEdge(second.Get());
    a->AddNeighbour(b.Get());
    EXPECT_EQ(Ring(a.Get(), names), "ACDB");
    EXPECT_EQ(b->GetEdge(), first.Get());
    // Propagation stops at a member with an edge: -1 when it is another one.
    EXPECT_EQ(d->PropagateEdgeToNeighbours(second.Get()), -1);
    EXPECT_EQ(d->GetEdge(), second.Get());
    EXPECT_EQ(b->GetEdge(), first.Get());

    KvgArrayOfHandle neighbours;
    c->CollectNeighbours(neighbours);
    ASSERT_EQ(neighbours.GetCount(), 3u);
    EXPECT_EQ(neighbours[0].Get(), d.Get());
    EXPECT_EQ(neighbours[2].Get(), a.Get());
    // The array holds references; left filled, it would keep D alive when its handle is dropped
    // below, and D would not leave the ring.
    neighbours.Clear();

    EXPECT_EQ(c->RemoveFromNeighbours(), 0);
    EXPECT_EQ(Ring(a.Get(), names), "ADB");
    EXPECT_EQ(c->GetNextNeighbour(), nullptr);
    d = KvHandleT<KvCoEdge>(); // a destroyed coedge leaves its ring
    EXPECT_EQ(Ring(a.Get(), names), "AB");
    EXPECT_EQ(b->RemoveFromNeighbours(), 0);
    EXPECT_EQ(a->GetNextNeighbour(), nullptr); // alone: a null link
    EXPECT_EQ(a->RemoveFromNeighbours(), 0);
}

TEST(KvTopologyModel, VertexPointsAndTolerances) {
    struct Case {
        std::vector<KvgVector3d> points;
        KvgVector3d mean;
        double squared;
    };
    // For the first set the squared distances are 1, 4 and 5, so 5 is the squared tolerance, and
    // the mean is the sum (1, 2, 0) over three. An empty vertex answers zeros, not the result of a
    // division by its count.
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {1.0 / 3, 2.0 / 3, 0}, 5.0},
        {{{3, 4, 5}}, {3, 4, 5}, 0.0},
        {{}, {0, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        KvMultipleVertex vertex;
        for (const KvgVector3d& p : c.points)
            vertex.GetPoints().Append(p);
        KvgVector3d mean;
        vertex.GetPoint(mean);
        EXPECT_EQ(mean, c.mean);
        EXPECT_EQ(vertex.GetToleranceSquared(), c.squared);
        EXPECT_EQ(vertex.GetTolerance(), std::sqrt(c.squared));
        KvVertex* copy = nullptr;
        ASSERT_EQ(vertex.Clone(&copy), 0);
        KvHandleT<KvVertex> held(copy);
        EXPECT_EQ(copy->GetPoints().GetCount(), c.points.size());
    }
    KvUniqueVertex unique(KvgVector3d{1, 2, 3}, 0.5);
    EXPECT_EQ(unique.GetToleranceSquared(), 0.25);
    EXPECT_EQ(unique.GetTolerance(), 0.5);
    // The vertex's own point is not part of the list, so code that walks GetPoints sees nothing
    // for this class.
    EXPECT_EQ(unique.GetPoints().GetCount(), 0u);
}

// The largest distance between the points of a multiple vertex is the plain pairwise maximum on ordinary point
// sets (seeded clouds, duplicates, a far outlier), and a file that gives one vertex a huge point set on a sphere,
// where no pair can be ruled out, ends with a tolerance that is not below the true one.
TEST(KvTopologyModel, MultipleVertexToleranceIsThePairwiseMaximumAndStaysBoundedOnHugeSets) {
    std::mt19937_64 random(20261228);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const auto brute = [](const KvgArrayOfVector3d& points) {
        double largest = 0.0;
        for (std::uint32_t i = 0; i < points.GetCount(); ++i)
            for (std::uint32_t j = i + 1; j < points.GetCount(); ++j)
                largest = std::max(largest, (points[int(i)] - points[int(j)]).SquaredLength());
        return largest;
    };
    for (const std::uint32_t n : {2u, 3u, 17u, 400u, 3000u}) {
        for (int shape = 0; shape < 3; ++shape) {
            KvMultipleVertex vertex;
            for (std::uint32_t i = 0; i < n; ++i) {
                KvgVector3d p{unit(random), unit(random), unit(random)};
                // Rounding leaves seven values, -3 to 3, for each of x and z, so at most 49
                // different points: with n = 400 repeats are certain.
                if (shape == 1) // a tight cluster with repeated points
                    p = KvgVector3d{1e-7 * std::round(p.x * 3), 5.0, 1e-7 * std::round(p.z * 3)};
                if (shape == 2 && i == n / 2) // one far outlier
                    p = KvgVector3d{40.0, -3.0, 7.0};
                vertex.GetPoints().Append(p);
            }
            // Compared exactly: GetToleranceSquared may skip pairs that cannot win, but the winner
            // has to come out of equal arithmetic.
            EXPECT_EQ(vertex.GetToleranceSquared(), brute(vertex.GetPoints())) << n << " points, shape " << shape;
        }
    }
    KvMultipleVertex sphere;
    // About 2e10 pairs, too many to compare one by one in a test, so the result is checked against
    // bounds and not against brute.
    const std::uint32_t huge = 200000;
    for (std::uint32_t i = 0; i < huge; ++i) {
        // Points on the unit sphere, whose diameter 2 bounds the squared distance by 4. The limits
        // below leave a little room for a result slightly above that.
        const double z = unit(random), a = 3.14159 * unit(random), r = std::sqrt(1 - z * z);
        sphere.GetPoints().Append(KvgVector3d{r * std::cos(a), r * std::sin(a), z});
    }
    const double squared = sphere.GetToleranceSquared();
    EXPECT_GE(squared, 3.99);
    EXPECT_LE(squared, 4.001);
    EXPECT_EQ(sphere.GetToleranceSquared(), squared) << "asked again";

    // Points handed out for writing are measured afresh.
    KvMultipleVertex growing;
    growing.GetPoints().Append(KvgVector3d{0, 0, 0});
    growing.GetPoints().Append(KvgVector3d{1, 0, 0});
    EXPECT_EQ(growing.GetToleranceSquared(), 1.0);
    // Appended after a tolerance was already asked for. The farthest pair is now (1,0,0) and
    // (0,3,0), 1 + 9 = 10; a kept value would still say 1.
    growing.GetPoints().Append(KvgVector3d{0, 3, 0});
    EXPECT_EQ(growing.GetToleranceSquared(), 10.0);
}

// Checks which interval an edge answers with for combinations of curve and trim. On a curve, an
// empty trim or one within 1e-12 of the curve's range gives the curve's own range; 2 + 1e-13 comes
// back as exactly 2. A real part, 0 to 1, is kept.
TEST(KvTopologyModel, WireEdgeIntervals) {
    KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 2), 3));
    struct Case {
        const char* what;
        bool curve;
        KvgInterval trim;
        // Whether the edge counts as using its curve's whole range. This is also true without a
        // curve, even when a trim is given.
        bool curveInterval;
        KvgInterval expected;
    };
    const Case cases[] = {
        {"default", false, KvgInterval(), true, KvgInterval(1, -1)},
        {"unset on a curve", true, KvgInterval(), true, KvgInterval(0, 2)},
        {"the range within 1e-12", true, KvgInterval(0, 2 + 1e-13), true, KvgInterval(0, 2)},
        {"a part", true, KvgInterval(0, 1), false, KvgInterval(0, 1)},
        {"no curve", false, KvgInterval(0, 1), true, KvgInterval(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvWireEdge edge(c.curve ? line.Get() : nullptr, c.trim);
        EXPECT_EQ(edge.HasCurveInterval(), c.curveInterval);
        KvgInterval got;
        edge.GetInterval(got);
        EXPECT_EQ(got.min, c.expected.min);
        EXPECT_EQ(got.max, c.expected.max);
    }
}

// FindSubItem looks for an item of the given class that is, or leads down to, the given item,
// starting from the object it is called on. The status tells whether the class can be searched for
// from there; a search that finds nothing still answers 0, with found set to null.
TEST(KvTopologyModel, TheTopologySearchFindsTheItemOfTheClassAbove) {
    KvHandleT<KvUniqueVertex> start(new KvUniqueVertex()), end(new KvUniqueVertex()), other(new KvUniqueVertex());
    KvHandleT<KvEdge> edge(new KvEdge(start.Get(), end.Get(), nullptr, KvgInterval(), 0.0));
    KvTopoItem* found = nullptr;
    EXPECT_EQ(edge->FindSubItem(KvEdge::kClassId, end.Get(), found), 0);
    EXPECT_EQ(found, edge.Get());
    EXPECT_EQ(edge->FindSubItem(KvEdge::kClassId, other.Get(), found), 0);
    EXPECT_EQ(found, nullptr);
    // A vertex lies below an edge, so this class cannot be asked for here: 20, not an empty
    // result.
    EXPECT_EQ(edge->FindSubItem(KvVertex::kClassId, end.Get(), found), 20);

    KvHandleT<KvShell> shell(new KvShell());
    std::vector<KvHandleT<KvCoEdge>> coedges;
    for (int f = 0; f < 2; ++f) {
        KvHandleT<KvFace> face(new KvFace());
        KvHandleT<KvLoop> loop(new KvLoop());
        for (int e = 0; e < 3; ++e) {
            coedges.emplace_back(new KvCoEdge());
            loop->AddCoEdge(coedges.back().Get());
        }
        face->AddLoop(loop.Get());
        shell->AddFace(face.Get(), 1);
    }
    // The only coedge with an edge, hence the only way down to the end vertex. Coedges are
    // numbered 3 * face + position, so 5 is face 1, loop 0, coedge 2, the path expected below.
    coedges[5]->SetEdge(edge.Get());
    KvgArrayOfUInt path;
    EXPECT_EQ(shell->FindSubItem(KvCoEdge::kClassId, end.Get(), found, &path), 0);
    EXPECT_EQ(found, coedges[5].Get());
    ASSERT_EQ(path.GetCount(), 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(path.begin(), path.end()), (std::vector<std::uint32_t>{1, 0, 2}));
    const KvLoop* loop = shell->GetFace(1)->GetLoop(0);
    EXPECT_EQ(loop->FindSubItem(KvLoop::kClassId, end.Get(), found, nullptr), 0);
    EXPECT_EQ(found, loop);
    EXPECT_EQ(shell->FindSubItem(KvFace::kClassId, coedges[4].Get(), found, nullptr), 0);
    EXPECT_EQ(found, shell->GetFace(1));
    EXPECT_EQ(shell->FindSubItem(KvShell::kClassId, coedges[1].Get(), found, nullptr), 0);
    EXPECT_EQ(found, shell.Get());
    EXPECT_EQ(shell->FindSubItem(12345, coedges[1].Get(), found, nullptr), 20);
    EXPECT_EQ(found, nullptr);
}

TEST(KvTopologyModel, BodyFacesBoxesAndShellOrientations) {
    KvHandleT<KvBrepData> body(new KvBrepData());
    std::uint8_t orientation = 0;
    EXPECT_EQ(body->GetFaceCount(), 0u);
    EXPECT_EQ(body->GetFace(0, &orientation, nullptr), nullptr);
    EXPECT_EQ(orientation, 2);
    EXPECT_FALSE(body->IsFirstShellClosed());

    KvHandleT<KvConnex> connex(new KvConnex());
    body->AddConnex(connex.Get());
    std::vector<KvHandleT<KvFace>> faces;
    for (int s = 0; s < 2; ++s) {
        KvHandleT<KvShell> shell(new KvShell());
        // Three faces in the first shell and four in the second, with orientations 0, 1, 2 and
        // then 0, 1, 2, 0. A face's place in faces equals its index in the body.
        for (int f = 0; f < 3 + s; ++f) {
            faces.emplace_back(new KvFace());
            EXPECT_EQ(shell->AddFace(faces.back().Get(), std::uint8_t(f % 3)), 0);
        }
        connex->AddShell(shell.Get());
    }
    const std::uint8_t tooLarge = 3;
    // Orientations run from 0 to 2. A refused face must leave the face and the orientation arrays
    // equally long, as an orientation belongs to the face at the same index.
    EXPECT_EQ(connex->GetShell(0)->AddFace(faces[0].Get(), tooLarge), -1);
    EXPECT_EQ(connex->GetShell(0)->GetFaceCount(), 3u);
    EXPECT_EQ(connex->GetShell(0)->GetOrientations().GetCount(), 3u);

    KvShell* shell = nullptr;
    EXPECT_EQ(body->GetFaceCount(), 7u);
    // The body counts through its shells: indexes 0 to 2 are in the first, so 5 is the second
    // shell's face 2, with orientation 2.
    EXPECT_EQ(body->GetFace(5, &orientation, &shell), faces[5].Get());
    EXPECT_EQ(shell, connex->GetShell(1));
    EXPECT_EQ(orientation, 2);
    EXPECT_EQ(body->GetFace(7, &orientation, &shell), nullptr);
    KvgArrayOfHandle all;
    KvgArrayOfByte orientations;
    EXPECT_EQ(body->GetFaces(all, &orientations), 0);
    ASSERT_EQ(all.GetCount(), 7u);
    EXPECT_EQ(all[6].Get(), faces[6].Get());
    EXPECT_EQ(std::vector<std::uint8_t>(orientations.begin(), orientations.end()),
              (std::vector<std::uint8_t>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(connex->SetShell(2, nullptr), -1);

    // Stored boxes: kind 1, then kind 2 over it, then nothing more.
    KvBoundingBox box;
    box.min = KvgVector3d{0, 0, 0};
    box.max = KvgVector3d{1, 2, 3};
    KvBoundingBox inverted;
    inverted.min = KvgVector3d{2, 0, 0};
    inverted.max = KvgVector3d{1, 2, 3};
    EXPECT_FALSE(body->HasBoundingBoxFlags());
    EXPECT_EQ(body->GetStoredBox()[0], 12345.0f);
    EXPECT_EQ(body->GetStoredBox()[5], -12345.0f);
    // Kinds are given as 0x10 and 0x20; the plain 0x01 is refused, and so is a box whose minimum x
    // of 2 exceeds its maximum of 1.
    EXPECT_EQ(body->SetBoundingBox(0x01, box), -1);
    EXPECT_EQ(body->SetBoundingBox(0x10, inverted), -1);
    EXPECT_EQ(body->SetBoundingBox(0x10, box), 0);
    EXPECT_EQ(body->SetBoundingBox(0x10, box), -1);
    box.max.z = 4;
    EXPECT_EQ(body->SetBoundingBox(0x20, box), 0);
    EXPECT_EQ(body->SetBoundingBox(0x20, box), -1);
    EXPECT_EQ(body->SetBoundingBox(0x10, box), -1);
    KvBoundingBox got;
    std::uint8_t kind = 0;
    EXPECT_EQ(body->GetBoundingBox(got, 0, &kind), 0);
    EXPECT_EQ(kind, 0x20);
    EXPECT_EQ(got.max.z, 4.0);
}

TEST(KvTopologyModel, ContextsListTheirBodiesAndGuardTheirScale) {
    // Binary 101. Clearing bit 2 leaves 1, and setting bit 3 adds 8, hence the 9 below.
    KvHandleT<KvTopoContext> context(new KvTopoContext(5));
    EXPECT_EQ(context->GetGranularity(), 0.001);
    EXPECT_EQ(context->GetTolerance(), 0.001);
    EXPECT_EQ(context->GetSmallestFaceThickness(), 0.1);
    EXPECT_EQ(context->GetScale(), 1.0);
    EXPECT_EQ(context->GetBehaviour(), 5);
    EXPECT_TRUE(context->GetBehaviourBit0());
    EXPECT_FALSE(context->GetBehaviourBit1());
    context->SetBehaviourBit2(false);
    context->SetBehaviourBit3(true);
    EXPECT_EQ(context->GetBehaviour(), 9);
    context->SetScale(2.0);
    context->SetTolerancesFromModel(); // no current model file
    // Half the default granularity of 0.001, after the scale of 2 set above; the smallest face
    // thickness drops from 0.1 to the same value.
    EXPECT_EQ(context->GetGranularity(), 0.0005);
    EXPECT_EQ(context->GetSmallestFaceThickness(), 0.0005);
    EXPECT_EQ(context->AreValuesSet(), 1);

    KvHandleT<KvBrepData> a(new KvBrepData()), b(new KvBrepData()), c(new KvBrepData());
    double scale = 3.0;
    // Answers 0 although there is no context to keep the scale, so success does not mean that the
    // value was stored: the next line still reads 1.
    EXPECT_EQ(a->SetContextScale(scale), 0); // no context
    EXPECT_EQ(a->GetContextScale(), 1.0);
    EXPECT_EQ(a->GetContextTolerance(), 0.0);
    EXPECT_EQ(a->BindToContext(context.Get(), 0), -1); // another behaviour
    EXPECT_EQ(a->BindToContext(context.Get(), 9), 0);
    EXPECT_EQ(a->SetContextScale(scale), 0); // the only body
    EXPECT_EQ(a->GetContextScale(), 3.0);
    EXPECT_EQ(b->SetTopoContext(context.Get()), 0);
    EXPECT_EQ(c->SetTopoContext(context.Get()), 0);
    // Setting the context already put the body on the list; adding it again succeeds without a
    // second entry, so the count stays 3.
    EXPECT_EQ(context->AddBody(b.Get()), 0); // listed already
    EXPECT_EQ(context->GetBodyCount(), 3u);
    scale = 4.0;
    EXPECT_EQ(b->SetContextScale(scale), -1); // shared: only the same value passes
    scale = 3.0;
    EXPECT_EQ(b->SetContextScale(scale), 0);
    scale = std::nan("");
    // NaN equals nothing, itself included, so no stored scale can match it.
    EXPECT_EQ(b->SetContextScale(scale), -1);

    KvHandleT<KvTopoContext> other(new KvTopoContext());
    KvHandleT<KvBrepData> foreign(new KvBrepData());
    EXPECT_EQ(foreign->SetTopoContext(other.Get()), 0);
    EXPECT_EQ(context->AddBody(foreign.Get()), -1);
    EXPECT_EQ(context->GetBodyCount(), 3u);
    KvgArrayOfHandle faces;
    KvgArrayOfPointer list;
    list.Append(a.Get());
    list.Append(foreign.Get());
    // One entry put in beforehand shows that a refused collection leaves the caller's array as it
    // was. The list is refused because foreign belongs to the other context.
    faces.Append(KvHandle(new KvFace()));
    EXPECT_EQ(context->CollectFaces(faces, false, &list), 20);
    EXPECT_EQ(faces.GetCount(), 1u);

    EXPECT_EQ(context->RemoveBody(b.Get()), 0); // from the middle: the order of the rest stays
    EXPECT_EQ(context->GetBody(0), a.Get());
    EXPECT_EQ(context->GetBody(1), c.Get());
    EXPECT_EQ(context->RemoveBody(b.Get()), -1);
    c = KvHandleT<KvBrepData>(); // a body leaves the list when it goes
    EXPECT_EQ(context->GetBodyCount(), 1u);
    EXPECT_EQ(context->GetBody(0), a.Get());
}

// The first body has the shared face, the second has it and one of its own. Collected once per
// face that makes 2, once per body 3, with the shared face listed twice.
TEST(KvTopologyModel, CollectFacesOncePerFaceOrPerBody) {
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    KvHandleT<KvFace> shared(new KvFace()), own(new KvFace());
    std::vector<KvHandleT<KvBrepData>> bodies;
    for (int b = 0; b < 2; ++b) {
        bodies.emplace_back(new KvBrepData());
        KvHandleT<KvConnex> connex(new KvConnex());
        KvHandleT<KvShell> shell(new KvShell());
        shell->AddFace(shared.Get(), 1);
        if (b == 1)
            shell->AddFace(own.Get(), 1);
        connex->AddShell(shell.Get());
        bodies.back()->AddConnex(connex.Get());
        bodies.back()->SetTopoContext(context.Get());
    }
    KvgArrayOfHandle faces;
    EXPECT_EQ(context->CollectFaces(faces, false, nullptr), 0);
    EXPECT_EQ(faces.GetCount(), 2u);
    // The array still holds the two faces from before; a count of 3 and not 5 shows that they are
    // dropped first.
    EXPECT_EQ(context->CollectFaces(faces, true, nullptr), 0);
    ASSERT_EQ(faces.GetCount(), 3u);
    EXPECT_EQ(faces[1].Get(), shared.Get());
}

// Makes a straight B-spline in (u,v). Callers pass Get() of the temporary handle straight to
// SetUVCurve, so the coedge has to take a reference of its own before the statement ends.
KvHandleT<KvgCurve> Segment(double u0, double v0, double u1, double v1) {
    KvgBSplineCurve* segment = nullptr;
    EXPECT_EQ(CreateBSplineSegment(KvgVector3d{u0, v0, 0}, KvgVector3d{u1, v1, 0}, 2, &segment), 0u);
    return KvHandleT<KvgCurve>(segment);
}

// A loop is closed when every segment ends where the next begins, with whole periods in u allowed
// between them if a period is given. The jumps have to cancel: from 1 to 1 + 2 pi and back again
// is closed, while one segment once around u ends a period away from its start and stays open.
TEST(KvTopologyModel, LoopsCloseInUVUpToWholePeriods) {
    KvHandleT<TestAnalyticSurface> cylinder(new TestAnalyticSurface(TestAnalyticSurface::Kind::Cylinder));
    struct Case {
        const char* what;
        std::vector<std::array<double, 4>> segments;
        const double* periodU;
        std::uint8_t closed;
        // 1 when the gap is in u, 0 when it is in v. The 9 is the value the variable starts with,
        // so it means not written.
        std::uint8_t breakDirection;
    };
    // The table stores the address of this variable, so it has to live as long as the cases.
    const double twoPi = 2 * M_PI;
    const Case cases[] = {
        {"a square", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}}, nullptr, 1, 9},
        {"once around u", {{0, 0.5, twoPi, 0.5}}, nullptr, 0, 1},
        {"once around u, the period given", {{0, 0.5, twoPi, 0.5}}, &twoPi, 0, 1},
        {"a jump of one period",
         {{0, 0, 1, 0}, {1 + twoPi, 0, 1 + twoPi, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}},
         &twoPi,
         1,
         9},
        {"a jump of one period, none given",
         {{0, 0, 1, 0}, {1 + twoPi, 0, 1 + twoPi, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}},
         nullptr,
         0,
         1},
        {"a gap in v", {{0, 0, 1, 0}, {1, 0.5, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}}, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<KvFace> face(new KvFace());
        face->SetSurface(cylinder.Get());
        KvHandleT<KvLoop> loop(new KvLoop());
        face->AddLoop(loop.Get());
        for (const auto& s : c.segments) {
            KvHandleT<KvCoEdge> coedge(new KvCoEdge());
            coedge->SetUVCurve(Segment(s[0], s[1], s[2], s[3]).Get());
            coedge->SetUVOrientation(1);
            loop->AddCoEdge(coedge.Get());
        }
        std::uint8_t closed = 7, direction = 9;
        KvgVector2d a, b;
        EXPECT_EQ(loop->IsClosedInUV(closed, c.periodU, nullptr, &direction, &a, &b), 0);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(direction, c.breakDirection);
        if (closed) {
            EXPECT_EQ(a, (KvgVector2d{c.segments[0][0], c.segments[0][1]}));
        }
    }
    KvLoop empty;
    std::uint8_t closed = 0;
    // No coedges is answered with -1, a coedge without a (u,v) curve with 200; an open loop
    // differs from both, with status 0 and closed at 0.
    EXPECT_EQ(empty.IsClosedInUV(closed, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    KvHandleT<KvCoEdge> bare(new KvCoEdge());
    empty.AddCoEdge(bare.Get());
    EXPECT_EQ(empty.IsClosedInUV(closed, nullptr, nullptr, nullptr, nullptr, nullptr), 200);
}

TEST(KvTopologyModel, LoopEditsAndNeighboursInTheLoop) {
    KvLoop loop;
    EXPECT_EQ(loop.AddCoEdge(nullptr), 200);
    EXPECT_EQ(loop.GetCoEdgeCount(), 0u);
    KvHandleT<KvCoEdge> a(new KvCoEdge()), b(new KvCoEdge()), c(new KvCoEdge());
    EXPECT_EQ(loop.SetCoEdge(0, a.Get()), -1);
    EXPECT_TRUE(loop.IsVertexLoop() == false);
    loop.AddCoEdge(a.Get());
    EXPECT_TRUE(loop.IsVertexLoop()); // no edge, no curves
    // The loop is cyclic, so a single coedge is its own next; with two, the one before the first
    // is the last.
    EXPECT_TRUE(a->GetNextInLoop() == a.Get());
    loop.AddCoEdge(b.Get());
    EXPECT_EQ(a->GetNextInLoop(), b.Get());
    EXPECT_EQ(b->GetNextInLoop(), a.Get());
    EXPECT_EQ(a->GetPreviousInLoop(), b.Get());
    // Puts C in B's place. B must forget the loop as well, or asking it for its next coedge would
    // start from a loop that no longer lists it.
    EXPECT_EQ(loop.SetCoEdge(1, c.Get()), 0);
    EXPECT_EQ(c->GetLoop(), &loop);
    EXPECT_EQ(b->GetLoop(), nullptr);
    EXPECT_EQ(b->GetNextInLoop(), nullptr);

    KvLoop single;
    KvHandleT<KvCoEdge> point(new KvCoEdge());
    single.AddCoEdge(point.Get());
    point->SetUVCurve(Segment(0, 0, 0, 0).Get());
    EXPECT_FALSE(single.IsVertexLoop());

    // (u,v) ends follow the orientation of the curve; 2 tells nothing.
    KvgVector2d p{9, 9};
    point->SetUVCurve(Segment(0, 0, 1, 2).Get());
    // The orientation is still unset, so the call fails and leaves p alone. With 0 the curve runs
    // backwards: the start is its end (1, 2), and the end is (0, 0).
    EXPECT_EQ(point->GetUVStartPoint(p), -1);
    EXPECT_EQ(p, (KvgVector2d{9, 9}));
    point->SetUVOrientation(0);
    EXPECT_EQ(point->GetUVStartPoint(p), 0);
    EXPECT_EQ(p, (KvgVector2d{1, 2}));
    EXPECT_EQ(point->GetUVEndPoint(p), 0);
    EXPECT_EQ(p, (KvgVector2d{0, 0}));
    EXPECT_EQ(b->GetUVStartPoint(p), 200);
}

TEST(KvTopologyModel, FacesKeepTheirLoopsOnTheirSurface) {
    KvHandleT<KvgPlane> plane(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    KvHandleT<KvgPlane> other(new KvgPlane(KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    KvgBox2d domain;
    ASSERT_EQ(plane->GetDomain(domain), 0u);
    KvgGeometryHandle handle;
    handle.object.Assign(plane.Get());
    // Off by 1e-13 on two sides. The face takes this for the surface's own domain and answers with
    // that domain's exact numbers.
    const KvgBox2d nearly(domain.uMin + 1e-13, domain.vMin, domain.uMax, domain.vMax - 1e-13);
    KvHandleT<KvFace> face(new KvFace(handle, 0, nearly, 0.01));
    EXPECT_TRUE(face->UsesSurfaceDomain());
    KvgBox2d got;
    EXPECT_EQ(face->GetUVDomain(got), 0);
    EXPECT_EQ(got.uMin, domain.uMin);
    EXPECT_EQ(face->SetUVDomain(KvgBox2d(0, 0, 1, 1)), 0);
    EXPECT_FALSE(face->UsesSurfaceDomain());
    EXPECT_EQ(face->GetUVDomain(got), 0);
    EXPECT_EQ(got.uMax, 1.0);

    // Without coedges the first holds for lack of a counterexample and the second finds no curve,
    // so neither one is the opposite of the other.
    EXPECT_TRUE(face->AllCoEdgesHaveUVCurves());
    EXPECT_FALSE(face->HasUVCurves());
    KvHandleT<KvLoop> first(new KvLoop()), second(new KvLoop());
    for (int k = 0; k < 7; ++k)
        (k < 3 ? first : second)->AddCoEdge(KvHandleT<KvCoEdge>(new KvCoEdge()).Get());
    face->AddLoop(first.Get());
    face->AddLoop(second.Get());
    EXPECT_EQ(second->GetSurface(), plane.Get());
    // The loops were added under the old surface; what they answer has to follow the face, so the
    // change must show in each of them.
    face->SetSurface(other.Get());
    EXPECT_EQ(first->GetSurface(), other.Get());
    EXPECT_EQ(second->GetSurface(), other.Get());
    KvgArrayOfHandle coedges;
    coedges.Append(KvHandle(new KvCoEdge()));
    EXPECT_EQ(face->GetCoEdges(coedges), 0);
    ASSERT_EQ(coedges.GetCount(), 7u);
    EXPECT_EQ(coedges[0].Get(), first->GetCoEdge(0));
    EXPECT_FALSE(face->AllCoEdgesHaveUVCurves());
    EXPECT_FALSE(face->UsesNonBSplineGeometry()); // a plane, no curves
    first->GetCoEdge(0)->SetUVCurve(Segment(0, 0, 1, 0).Get());
    EXPECT_TRUE(face->HasUVCurves());
    EXPECT_FALSE(face->UsesNonBSplineGeometry());
    KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 1), 2));
    first->GetCoEdge(1)->SetUVCurve(line.Get());
    EXPECT_TRUE(face->UsesNonBSplineGeometry());
}

TEST(KvTopologyModel, CurveItemsCarryTheirCurveInASingleWireBody) {
    KvHandleT<KvCurve> item(new KvCurve());
    EXPECT_TRUE(item->IsEmpty());
    EXPECT_EQ(item->GetScale(), 1.0);
    const double scale = 200.0;
    // The scale lives in the context of the wire body, and an empty item has none. The status 200
    // has nothing to do with the scale of 200.
    EXPECT_EQ(item->SetScale(&scale), 200);

    KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 1), 3));
    // Builds the whole chain of body, context and wire edge around the line. The trim stays empty,
    // so the edge uses the curve's full range.
    EXPECT_EQ(item->SetCurve(line.Get()), 0);
    EXPECT_FALSE(item->IsEmpty());
    EXPECT_EQ(item->GetCurve(), line.Get());
    KvSingleWireBody* body = item->GetWireBody();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetTopoContext(), nullptr);
    EXPECT_TRUE(body->GetWireEdge()->GetTrimInterval().IsEmpty());
    EXPECT_EQ(item->SetScale(&scale), 0); // the body's own context
    EXPECT_EQ(item->GetScale(), 200.0);
    const KvWireEdge* edge = body->GetWireEdge();
    EXPECT_EQ(item->SetCurve(line.Get()), 0); // the same curve: nothing
    EXPECT_EQ(body->GetWireEdge(), edge);

    // The pointers body and edge hold no reference, so they are not to be used from here on.
    EXPECT_EQ(item->SetCurve(nullptr), 0);
    EXPECT_TRUE(item->IsEmpty());
    EXPECT_EQ(item->GetCurve(), nullptr);

    KvSingleWireBody* made = nullptr;
    KvHandleT<KvTopoContext> context(new KvTopoContext(1));
    EXPECT_EQ(KvSingleWireBody::Make(context.Get(), 2, &made), -1);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(KvSingleWireBody::Make(context.Get(), 1, &made), 0);
    ASSERT_NE(made, nullptr);
    // The body comes back without a reference, and being listed in the context does not count as
    // one. The caller has to put it in a handle.
    EXPECT_EQ(made->GetReferenceCount(), 0u);
    KvHandleT<KvSingleWireBody> held(made);
    EXPECT_EQ(context->GetBodyCount(), 1u);
}

TEST(KvTopologyModel, LoopSampleRecordsTakeTheEdgeToleranceFromTheSettings) {
    // The flag outlives the test, so it is put back at the end. The checks in between are all
    // EXPECT, which lets a failure still reach that line.
    const bool before = IsBodyToleranceUsed();
    const double thickness = *GetTessellationThickness();
    for (bool bodyTolerance : {true, false}) {
        SetBodyToleranceUsed(bodyTolerance);
        KvLoop loop;
        KvLoopSampleRecord record;
        // Entries left from an earlier loop are dropped by the next fill.
        record.coedgeSamples.Resize(2);
        record.uses3DCurve.Append(1);
        record.seedCoEdge = 4;
        // The 0.25 is recorded as the context tolerance in both rounds, but becomes the edge
        // tolerance only while the body tolerance is in use; otherwise the tessellation thickness
        // is taken.
        InitLoopSampleRecord(record, nullptr, 3, KvgBox2d(0, 0, 1, 1), 1, 0, &loop, nullptr, 1, nullptr, 0.25);
        EXPECT_EQ(record.loop, &loop);
        EXPECT_EQ(record.seedCoEdge, -1);
        EXPECT_EQ(record.coedgeSamples.GetCount(), 0u);
        EXPECT_EQ(record.uses3DCurve.GetCount(), 0u);
        EXPECT_EQ(record.contextTolerance, 0.25);
        EXPECT_EQ(record.edgeTolerance, bodyTolerance ? 0.25 : thickness);
        // A loop without coedges counts as one whose coedges all have (u,v) curves.
        EXPECT_TRUE(AllCoEdgesHaveUVCurves(record));
    }
    SetBodyToleranceUsed(before);
}

} // namespace
