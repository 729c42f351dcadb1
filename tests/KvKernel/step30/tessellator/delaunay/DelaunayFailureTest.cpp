#include "KvKernel/base/KvMessages.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTriangulatorBuffers.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayTriangulation.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "support/DelaunayTestSupport.h"
#include "support/MessageFileScrambler.h"
#include "support/ReportCapture.h"
#include "support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// One face from the triangulator's set-up to its triangulation: 5000 random vertices (two vertex blocks, three
// triangle blocks).
void RunFace() {
    InitTriangulator();
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 5000; ++i)
        AddTriangulatorVertex(u(random), u(random));
    if (BuildDelaunayTriangulation() != 0)
        throw std::runtime_error("build failed");
}

// Each allocation of a face fails in turn: the set-up's pool blocks and dummy records, a vertex block, the vertex
// address array, the triangle blocks of the build. Every one is reported with its message, and freeing the pools
// returns every byte.
TEST(DelaunayFailureTest, EachAllocationSiteFailsInTurn) {
    const std::u16string memory = u"Memory allocation problem\n";
    const std::u16string problem = u"Problem in face triangulation\n";
    // The order of the allocations of RunFace: triangle pool, subsegment pool, the two dummy records, two vertex
    // blocks, the address array, then the triangle blocks of the build.
    const std::u16string expected[] = {memory, memory, memory, memory, memory, memory, problem, memory, memory};
    // Pools kept from earlier faces would take none of their blocks again.
    FreeTriangulatorPools();
    KvgScopedAllocationCeiling ceiling(0);
    int failures = 0;
    for (int n = 0;; ++n) {
        ASSERT_LT(n, 20) << "the face never succeeded";
        ScopedReportCapture capture;
        bool failed = false;
        {
            KvgScopedAllocationFailure failAfter(n);
            try {
                RunFace();
            } catch (const KvDelaunayException& e) {
                e.Report();
                failed = true;
            }
        }
        ReleaseTriangulatorWork();
        FreeTriangulatorPools();
        EXPECT_EQ(GetAllocationsSinceCeiling(), 0) << "allocation " << n << " left memory behind";
        if (!failed) {
            EXPECT_EQ(ScopedReportCapture::Messages(), u"");
            break;
        }
        ASSERT_LT(n, static_cast<int>(std::size(expected))) << "more allocations than expected";
        EXPECT_EQ(ScopedReportCapture::Messages(), expected[n]) << "allocation " << n;
        ++failures;
    }
    EXPECT_EQ(failures, static_cast<int>(std::size(expected)));
}

// A translated memory message is printed as it stands: its percent signs are text, not directives.
TEST(DelaunayFailureTest, TranslatedMessageIsPrintedLiterally) {
    ScopedTempFolder folder;
    ScopedEnvVar msgs("ZELAMSGS", folder.Path().c_str());
    ScopedEnvVar lang("ZELALNG", "eng");
    ResetMessageCatalogue();
    WriteBytesToFile(folder.Path() + "/STEP.eng", MakeMessageFile(u"STEP", u"eng", u"100:Plus de place %d %s\\n\n"));
    {
        ScopedReportCapture capture;
        FreeTriangulatorPools();
        try {
            KvgScopedAllocationFailure failFirst(0);
            InitTriangulator();
            FAIL() << "the first pool block did not fail";
        } catch (const KvDelaunayException& e) {
            e.Report();
        }
        FreeTriangulatorPools();
        EXPECT_EQ(ScopedReportCapture::Messages(), u"Plus de place %d %s\n");
    }
    ResetMessageCatalogue();
}

TEST(DelaunayFailureTest, ExceptionOwnsACopyOfItsMessage) {
    char16_t text[] = u"Limit %s";
    KvDelaunayException given(text);
    text[0] = u'X';
    EXPECT_EQ(std::u16string(given.GetMessage()), u"Limit %s");
    const KvDelaunayException copy(given);
    EXPECT_NE(copy.GetMessage(), given.GetMessage());
    EXPECT_EQ(std::u16string(copy.GetMessage()), u"Limit %s");
    const KvDelaunayException byDefault;
    EXPECT_EQ(std::u16string(byDefault.GetMessage()), u"Problem in face triangulation\n");
}

// The merge gives up after its step limit: two columns of 6000 points each need one zipping step per row.
TEST(DelaunayFailureTest, MergeStepLimitThrowsTheDefaultMessage) {
    ScopedTriangulatorFace face;
    for (int i = 0; i < 12000; ++i)
        AddTriangulatorVertex(i % 2, i / 2 + 0.25 * (i % 2));
    ScopedReportCapture capture;
    try {
        BuildDelaunayTriangulation();
        FAIL() << "the merge did not stop";
    } catch (const KvDelaunayException& e) {
        e.Report();
    }
    EXPECT_EQ(ScopedReportCapture::Messages(), u"Problem in face triangulation\n");
}

// The persistent lists go when the session goes, and come back empty on first use.
TEST(DelaunayFailureTest, SessionTeardownFreesThePersistentLists) {
    TriangulatorState& s = GetTriangulatorState();
    {
        KvStepSession session(false);
        s.vertexList = new TriangulatorSerialList();
        s.segmentList = new TriangulatorSerialList();
        s.subsegmentLengthList = new TriangulatorSubsegmentLengths();
        for (int i = 0; i < 100; ++i) {
            s.vertexList->Append(i);
            s.segmentList->Append(-i);
            s.subsegmentLengthList->Append(SubsegmentLengthRecord{nullptr, 1.0 * i});
        }
    }
    EXPECT_EQ(s.vertexList, nullptr);
    EXPECT_EQ(s.segmentList, nullptr);
    EXPECT_EQ(s.subsegmentLengthList, nullptr);
    FreeTriangulatorBuffers();
}

} // namespace
