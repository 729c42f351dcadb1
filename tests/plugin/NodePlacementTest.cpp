// Node matrices from PRC transformations; mirroring ones flip the triangles of mesh copies below the node.
#include "plugin/NodePlacement.h"

#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvMatrix.h"
#include "platform/testhost/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Gives each test an empty host scene with an import context, and helpers that build nodes and
// meshes in it. Tests hang meshes on nodes first and then call SetNodeTransform, which works on
// the geometry it finds there.
class NodePlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context is built on the scene, so the scene has to exist first.
        scene.reset(new TestHostScene());
        scene->context = new TestHostImportContext(scene.get());
    }
    TestHostNode* Node(HostNode* parent = nullptr) {
        auto* n = static_cast<TestHostNode*>(scene->context->MakeNode(0, 0, nullptr));
        if (parent)
            n->AttachToParent(parent);
        return n;
    }
    // One triangle (1, 2, 3) in the point list, and in the normal, colour and texture index lists when asked.
    TestHostMesh* Mesh(bool allLists) {
        auto* m = static_cast<TestHostMesh*>(scene->context->MakeObject("j5_mesh"));
        // Four points, because the corners are 1, 2 and 3; index 0 stays unused. Three different
        // corners make a swap visible.
        m->AllocatePositions(4, 0);
        m->AllocateTriangles(1, 3, 0);
        const int on = allLists ? 1 : 0;
        // The index lists are switched on after the triangles are allocated and before the loop
        // writes to them; with 0 the loop leaves them alone.
        m->UseNormalIndices(on, 0);
        m->UseColourIndices(on, 0);
        m->UseTextureIndices(on, 0);
        for (int i = 0; i < 3; ++i) {
            m->triangles[i] = std::uint32_t(i + 1);
            if (allLists) {
                m->triangleNormalIndices[i] = std::uint32_t(i + 1);
                m->triangleColourIndices[i] = std::uint32_t(i + 1);
                m->triangleTextureIndices[i] = std::uint32_t(i + 1);
            }
        }
        return m;
    }
    static std::vector<std::uint32_t> Triangle(const std::uint32_t* t) { return {t[0], t[1], t[2]}; }
    // Gives null for a node without geometry or with geometry that is not a mesh.
    static HostMesh* MeshOf(TestHostNode* n) { return dynamic_cast<HostMesh*>(n->geometry); }

    std::unique_ptr<TestHostScene> scene;
};

// With the default axes this mirror negates the third one: element 10 of the matrix, row 2 and
// column 2, becomes -1.
std::unique_ptr<KvTransformation3d> MirrorCartesian() {
    auto t = std::make_unique<KvCartesianTransformation3d>();
    t->SetBehaviour(KvCartesianTransformation3d::kMirror);
    return t;
}

// Mirrors through the matrix alone: the diagonal 1, -1, 1 has the determinant -1. The 5.0 in row 3
// is a translation, which does not change that sign.
std::unique_ptr<KvTransformation3d> NegativeGeneral() {
    auto t = std::make_unique<KvGeneralTransformation3d>();
    KvMatrix m;
    m.At(1, 1) = -1.0;
    m.At(3, 0) = 5.0;
    t->SetMatrix(m);
    return t;
}

} // namespace

TEST_F(NodePlacementTest, MirroringTransformationsFlipMeshCopiesBelowTheNode) {
    // Both kinds of transformation have to give the same flips; the nodes and meshes are made anew
    // in each round, as the call swaps the geometry.
    for (auto make : {&MirrorCartesian, &NegativeGeneral}) {
        std::unique_ptr<KvTransformation3d> t = make();
        TestHostNode* node = Node();
        TestHostNode* child = Node(node);
        TestHostNode* sibling = Node(node);
        TestHostNode* grandChild = Node(sibling); // the sibling has no mesh: its children are walked
        TestHostMesh* withNormals = Mesh(true);
        TestHostMesh* plain = Mesh(false);
        float smoothing = 0.5f;
        withNormals->SetParam(300, reinterpret_cast<std::uint64_t>(&smoothing), 3);
        child->AttachGeometry(withNormals);
        grandChild->AttachGeometry(plain);

        SetNodeTransform(node, t.get());
        KvMatrix expected;
        t->GetMatrix(expected);
        // Compares bytes, so all 16 doubles must agree exactly, down to the sign of a zero.
        EXPECT_EQ(0, std::memcmp(node->Matrix(), expected.GetData(), sizeof(double) * 16));

        HostMesh* flipped = MeshOf(child);
        // The node must hold a copy. The source mesh keeps (1, 2, 3), checked below, so another
        // user of it would not see its winding turn.
        ASSERT_NE(flipped, withNormals);
        // Swapping the last two corners reverses the winding: (1, 2, 3) becomes (1, 3, 2). The
        // normal, colour and texture lists must swap alike, or corners would take each other's
        // attributes.
        EXPECT_EQ(Triangle(flipped->triangles), (std::vector<std::uint32_t>{1, 3, 2}));
        EXPECT_EQ(Triangle(flipped->triangleNormalIndices), (std::vector<std::uint32_t>{1, 3, 2}));
        EXPECT_EQ(Triangle(flipped->triangleColourIndices), (std::vector<std::uint32_t>{1, 3, 2}));
        EXPECT_EQ(Triangle(flipped->triangleTextureIndices), (std::vector<std::uint32_t>{1, 3, 2}));
        EXPECT_EQ(Triangle(withNormals->triangles), (std::vector<std::uint32_t>{1, 2, 3}));
        // Parameter 300 set to -1 and back on the copy.
        EXPECT_EQ(static_cast<TestHostMesh*>(flipped)->state.params.at(300).text, "0.5");
        EXPECT_EQ(std::count(static_cast<TestHostMesh*>(flipped)->state.calls.begin(),
                             static_cast<TestHostMesh*>(flipped)->state.calls.end(), 6),
                  2);

        HostMesh* flippedPlain = MeshOf(grandChild);
        ASSERT_NE(flippedPlain, plain);
        EXPECT_EQ(Triangle(flippedPlain->triangles), (std::vector<std::uint32_t>{1, 3, 2}));
        // A list the source mesh lacks must not appear on the copy.
        EXPECT_EQ(flippedPlain->triangleNormalIndices, nullptr);
        // The test's own references go last, since the checks above still read the source meshes
        // after the nodes have changed to copies.
        withNormals->Release();
        plain->Release();
    }
}

TEST_F(NodePlacementTest, AMirroredNodeWithoutChildrenOrGeometryGetsOnlyItsMatrix) {
    std::unique_ptr<KvTransformation3d> t = MirrorCartesian();
    TestHostNode* node = Node();
    SetNodeTransform(node, t.get());
    // The whole call list is compared, so any further recorded call on the node would fail here.
    EXPECT_EQ(node->state.calls, (std::vector<int>{37}));
    EXPECT_EQ(node->Matrix()[10], -1.0);
}

// The node given the transformation is itself the one with the mesh, so the flip must start at the
// node and not at its children, and must not climb to the parent and reach the sibling.
TEST_F(NodePlacementTest, AMirroredLeafFlipsItsOwnMeshButNotItsSiblings) {
    std::unique_ptr<KvTransformation3d> t = NegativeGeneral();
    TestHostNode* parent = Node();
    TestHostNode* leaf = Node(parent);
    TestHostNode* sibling = Node(parent);
    TestHostMesh* a = Mesh(false);
    TestHostMesh* b = Mesh(false);
    leaf->AttachGeometry(a);
    sibling->AttachGeometry(b);
    SetNodeTransform(leaf, t.get());
    EXPECT_EQ(Triangle(MeshOf(leaf)->triangles), (std::vector<std::uint32_t>{1, 3, 2}));
    // The same pointer as before: the sibling was not even given an equal copy.
    EXPECT_EQ(MeshOf(sibling), b);
    a->Release();
    b->Release();
}

TEST_F(NodePlacementTest, OtherTransformationsLeaveTheNode) {
    TestHostNode* node = Node();
    // A plain base object is neither of the two kinds above; like a null pointer it must cause no
    // recorded call at all, not even one that sets an identity matrix.
    KvTransformation3d base;
    SetNodeTransform(node, nullptr);
    SetNodeTransform(node, &base);
    EXPECT_TRUE(node->state.calls.empty());
}
