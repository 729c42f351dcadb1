/*
 * Checks that a tessellation run keeps its sink, granularity and triangulator state to itself,
 * apart from the thread's own run and the process-wide callback. Two curve items are tessellated
 * through a part with a run that has a sink, then one item with a run that has none, and the
 * recorded items, granularities and callback count show where the results went. A second test
 * nests two installed runs and follows the current triangulator state and the thread's kernel byte
 * count as each scope closes.
 */
#include "KvKernel/step30/KvTessellationRun.h"

#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvMeshSink.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvTessellationCallback.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Notes each item it is given and the granularity the tessellation worked to.
class RecordingSink : public KvMeshSink {
public:
    int TakeTessellation(KvRepresentationItem* item, KvGraphicParameters* working) override {
        items.push_back(item);
        hadResult.push_back(working && working->GetResult());
        // Read while the item is being handed over, when the part's run is still the current one;
        // after the part is done the same call gives the thread's own value again.
        granularities.push_back(*GetTessellationGranularity());
        return 0;
    }
    std::vector<KvRepresentationItem*> items;
    std::vector<bool> hadResult;
    std::vector<double> granularities;
};

int g_callbackCalls = 0;
int CountingCallback(KvRepresentationItem*, KvGraphicParameters*) {
    ++g_callbackCalls;
    return 0;
}

KvHandleT<KvCurve> LineItem() {
    KvHandleT<KvCurve> item(new KvCurve());
    KvHandleT<KvgCurve> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(1.0, 5.0), 3));
    EXPECT_EQ(item->SetCurve(line.Get()), 0);
    return item;
}

// Fills the object it is given and returns that same object, so the flags stay set for the second
// part, which passes parameters without calling this again.
KvReadParameters& TessellatingParameters(KvReadParameters& parameters) {
    parameters.graphicParameters = KvGraphicParameters(600.0, 40.0, 5);
    parameters.tessellation.tessellate = 1;
    parameters.tessellation.sendToCallback = 1;
    return parameters;
}

} // namespace

TEST(TessellationRunTest, APartsItemsGoToItsRunsSinkWithItsRunsTolerances) {
    // The thread's own run holds a granularity no context gives; the import's run must not see it, nor change it.
    SetTessellationGranularity(1e-9);
    g_callbackCalls = 0;
    SetTessellationCallback(&CountingCallback);
    KvHandleT<KvCurve> first = LineItem(), second = LineItem();
    KvPartDefinition part;
    part.AddRepresentationItem(first.Get(), false);
    part.AddRepresentationItem(second.Get(), false);
    KvReadParameters parameters;
    RecordingSink sink;
    KvTessellationRun run(&sink);
    EXPECT_EQ(part.TessellateItemsForRead(TessellatingParameters(parameters), run), 0);

    ASSERT_EQ(sink.items.size(), 2u);
    EXPECT_EQ(sink.items[0], first.Get());
    EXPECT_EQ(sink.items[1], second.Get());
    EXPECT_TRUE(sink.hadResult[0] && sink.hadResult[1]) << "the sink gets the wire samples";
    EXPECT_EQ(g_callbackCalls, 0) << "a run with a sink leaves the process-wide callback alone";
    EXPECT_GT(run.granularity, 0.0);
    EXPECT_EQ(sink.granularities[0], run.granularity);
    EXPECT_EQ(*GetTessellationGranularity(), 1e-9);

    // Without a sink the meshes go to the callback; the run stops being the thread's when the part is done.
    KvTessellationRun plain;
    KvPartDefinition other;
    KvHandleT<KvCurve> third = LineItem();
    other.AddRepresentationItem(third.Get(), false);
    EXPECT_EQ(other.TessellateItemsForRead(parameters, plain), 0);
    EXPECT_EQ(g_callbackCalls, 1);
    EXPECT_NE(&GetCurrentTessellationRun(), &plain);
    // The callback is process-wide and would otherwise stay installed for later tests.
    SetTessellationCallback(nullptr);
}

TEST(TessellationRunTest, TheTriangulatorWorksInTheInstalledRunsStateWhichGoesWithTheRun) {
    TriangulatorState& own = GetTriangulatorState();
    // Taken after the thread's own state has been fetched, so whatever that costs is not counted
    // against the inner run.
    const std::int64_t before = GetThreadKernelBytes();
    {
        KvTessellationRun outer;
        const KvScopedTessellationRun installedOuter(outer);
        EXPECT_EQ(&GetTriangulatorState(), &outer.GetTriangulatorState());
        {
            KvTessellationRun inner;
            // Declared after the run it installs, so it is destroyed first: the outer run is
            // current again before the inner run and its pools go.
            const KvScopedTessellationRun installedInner(inner);
            EXPECT_EQ(&GetTriangulatorState(), &inner.GetTriangulatorState());
            InitTriangulator(1000);
            ReleaseTriangulatorWork();
            EXPECT_GT(GetThreadKernelBytes(), before) << "the inner run holds its first blocks";
        }
        EXPECT_EQ(&GetTriangulatorState(), &outer.GetTriangulatorState());
        EXPECT_EQ(GetThreadKernelBytes(), before) << "the inner run's pools went with it";
    }
    EXPECT_EQ(&GetTriangulatorState(), &own);
}
