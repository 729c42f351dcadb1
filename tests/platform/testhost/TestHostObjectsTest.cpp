/*
 * Exercises the test host's scene objects and checks their fields, dump text and OBJ files against
 * exact values. Scene tests build nodes, meshes and materials through a context that belongs to a
 * fresh scene, so object numbers start from 1 again in each test. A mesh is filled, attached to a
 * node that takes its own reference, and then released by the test; the dump or the OBJ writer
 * later reads it through the node tree. The command tests run the vorq-host executable instead and
 * judge its output and exit code.
 */
#include "platform/testhost/TestHost.h"
#include "sdk/Matrix3d.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SceneTest : public ::testing::Test {
protected:
    // The scene must exist first, because the context is constructed from its raw pointer and then
    // hung back on it. The fixture's own context pointer is just a shortcut and does not keep the
    // context alive.
    void SetUp() override {
        result.scene.reset(new TestHostScene());
        result.scene->context = new TestHostImportContext(result.scene.get());
        context = result.scene->context;
    }
    // The cast relies on the name "j5_mesh" giving a TestHostMesh. MakeObject returns null when
    // the scene refuses its slot, but this fixture refuses none.
    TestHostMesh* NewMesh() { return static_cast<TestHostMesh*>(context->MakeObject("j5_mesh")); }
    // A mesh of one triangle (0, 0, 0), (1, 0, 0), (0, 1, 0).
    TestHostMesh* NewTriangle() {
        TestHostMesh* m = NewMesh();
        m->AllocatePositions(3, 1);
        // Positions are packed as x, y, z, so index 3 is the x of point 1 and index 7 is the y of
        // point 2 less one place: 3 * 2 + 1.
        m->positions[3] = 1;
        m->positions[7] = 1;
        m->AllocateTriangles(1, 3, 1);
        m->triangles[1] = 1;
        m->triangles[2] = 2;
        return m;
    }
    // The OBJ text the scene writes under the name, empty when it cannot be written or read back.
    std::string WrittenObj(const std::string& name) {
        // The write runs first and a failure skips the read, so a file left by an earlier run is
        // not mistaken for fresh output. The file stays in the temporary directory, which is why
        // the callers use different names.
        const std::string dir = ::testing::TempDir();
        std::vector<std::uint8_t> bytes;
        if (!TestHost::WriteObj(result, dir, name) || !ReadWholeFile(dir + "/" + name + ".obj", bytes))
            return std::string();
        return std::string(bytes.begin(), bytes.end());
    }

    // Holds the scene for the whole test and is what Dump and WriteObj take as input.
    TestHost::ImportResult result;
    TestHostImportContext* context = nullptr;
};

TEST_F(SceneTest, MeshCountOperationsAllocateZeroedAndKeepOnRequest) {
    TestHostMesh* m = NewMesh();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->HasPositions());
    // The last argument asks to keep old contents; on a mesh without positions it simply gives
    // zeros.
    m->AllocatePositions(2, 1);
    ASSERT_NE(m->positions, nullptr);
    EXPECT_EQ(m->positions[5], 0.0f);
    EXPECT_TRUE(m->HasPositions());
    const float p[6] = {0, 1, 2, -3, 4, 5};
    std::memcpy(m->positions, p, sizeof p);
    m->AllocatePositions(3, 1); // keep: the first two stay, the third is zero
    EXPECT_EQ(m->pointCount, 3u);
    EXPECT_EQ(m->positions[3], -3.0f);
    EXPECT_EQ(m->positions[8], 0.0f);
    m->Update();
    // Three minima, then three maxima, over (0, 1, 2), (-3, 4, 5) and the zeroed third point. That
    // zero point counts too: it pulls the smallest y from 1 and the smallest z from 2 down to 0.
    const float box[6] = {-3, 0, 0, 0, 4, 5};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(m->boundingBox[k], box[k]) << k;
    m->AllocatePositions(1, 0); // no keep: fresh zeros
    EXPECT_EQ(m->positions[0], 0.0f);

    // Index lists: one block of 3 a triangle, 2 a line; per-triangle arrays follow the triangle count.
    m->AllocateTriangles(2, 3, 1);
    m->UseNormalIndices(1, 1);
    m->AllocateTriangleMaterials();
    ASSERT_NE(m->triangleNormalIndices, nullptr);
    // Entry 5 is the last corner of triangle 1 and must survive the growth from 2 to 4 triangles.
    // Entry 11, the last corner of triangle 3, is new and must be zero. Normal indices and
    // materials are not allocated again here, so the checks on their last entries show that they
    // grew along with the triangles.
    m->triangles[5] = 7;
    m->AllocateTriangles(4, 3, 1);
    EXPECT_EQ(m->triangles[5], 7u);
    EXPECT_EQ(m->triangles[11], 0u);
    EXPECT_EQ(m->triangleNormalIndices[11], 0u);
    EXPECT_EQ(m->triangleMaterials[3], nullptr);
    // Three lines of 2 indices make entry 5 the last one, and three colour floats a line make
    // entry 8 the last.
    m->AllocateLines(3, 2, 1);
    m->AllocateLineColours();
    EXPECT_EQ(m->lines[5], 0u);
    EXPECT_EQ(m->lineColours[8], 0.0f);
    m->Release();
}

TEST_F(SceneTest, CopyIsDeepAndNumberedAsANewMesh) {
    TestHostMesh* m = NewMesh();
    m->AllocatePositions(1, 1);
    m->positions[0] = 2;
    m->AllocateTriangles(1, 3, 1);
    m->triangles[2] = 1;
    auto* c = static_cast<TestHostMesh*>(m->Copy(4));
    ASSERT_NE(c, nullptr);
    // The source is mesh 1, so the copy takes the next number instead of inheriting it.
    EXPECT_EQ(c->Number(), 2);
    EXPECT_NE(c->positions, m->positions);
    EXPECT_EQ(c->positions[0], 2.0f);
    // Writing through the copy and reading the source shows that the index arrays are separate.
    // Both meshes carry their own reference, hence the two releases.
    c->triangles[2] = 9;
    EXPECT_EQ(m->triangles[2], 1u);
    c->Release();
    m->Release();
}

TEST_F(SceneTest, NodesFormATreeInAttachOrder) {
    HostNode* root = context->MakeNode(0, 0, nullptr);
    HostNode* a = context->MakeNode(0, 0, nullptr);
    HostNode* b = context->MakeNode(0, 0, nullptr);
    a->AttachToParent(root);
    b->AttachToParent(root);
    EXPECT_EQ(root->firstChild, a);
    EXPECT_EQ(a->nextSibling, b);
    EXPECT_EQ(b->parent, root);
    // The collection lists nodes in the order they were made, counted from 0 and with the root
    // included, so b is at 2.
    EXPECT_EQ(context->nodes->GetCount(), 3);
    EXPECT_EQ(context->nodes->At(2), b);
    root->RemoveChild(a);
    EXPECT_EQ(root->firstChild, b);
    EXPECT_EQ(a->parent, nullptr);

    // Appending after the last child was removed or moved: the list stays in attach order.
    HostNode* c = context->MakeNode(0, 0, nullptr);
    // Children of root, step by step: b, c; then b after the removal; b, a; c goes under b; a once
    // b is detached; a, c as c moves over from b; finally a, c, b. Attaching a node that already
    // has a parent therefore has to take it out of the old list first, which leaves b without
    // children.
    c->AttachToParent(root);
    root->RemoveChild(c);
    a->AttachToParent(root);
    c->AttachToParent(b);
    b->AttachToParent(nullptr);
    c->AttachToParent(root);
    b->AttachToParent(root);
    std::vector<HostNode*> order;
    for (HostNode* n = root->firstChild; n; n = n->nextSibling)
        order.push_back(n);
    EXPECT_EQ(order, (std::vector<HostNode*>{a, c, b}));
    EXPECT_EQ(b->firstChild, nullptr);
    // Taking away the first and the last child leaves c as both. The next append must link behind
    // c, not behind the removed b.
    root->RemoveChild(a);
    root->RemoveChild(b);
    b->AttachToParent(root);
    EXPECT_EQ(root->firstChild, c);
    EXPECT_EQ(c->nextSibling, b);
    EXPECT_EQ(b->nextSibling, nullptr);

    // World matrices compose child x parent (row vectors, translation in 12..14).
    double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    double s[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    root->SetMatrix(reinterpret_cast<MATRIX3D*>(t), 0);
    b->SetMatrix(reinterpret_cast<MATRIX3D*>(s), 0);
    double w[16];
    b->GetWorldMatrix(reinterpret_cast<MATRIX3D*>(w), 0);
    // With b's scale s applied before root's translation t, the offset stays 10. The opposite
    // order, t x s, would scale it to 20, so this value tells the two orders apart.
    EXPECT_EQ(w[0], 2.0);
    EXPECT_EQ(w[12], 10.0);
}

TEST_F(SceneTest, MaterialCollectionHoldsEntryZeroFirst) {
    // The collection starts with one entry at index 0, so the first material made lands at index 1
    // and its number equals its index.
    EXPECT_EQ(context->materials->GetCount(), 1);
    HostMaterial* first = context->MakeMaterial(0);
    EXPECT_EQ(context->materials->GetCount(), 2);
    EXPECT_EQ(context->materials->At(1), first);
    EXPECT_EQ(static_cast<TestHostMaterial*>(first)->Number(), 1);
    EXPECT_EQ(first->GetChannel(0), nullptr);
    // Channel 0 does not exist until a parameter such as 0x4001 is set.
    first->SetParam(0x4001, 1, 1);
    EXPECT_NE(first->GetChannel(0), nullptr);
}

TEST(TestHostSceneTest, RefusedSlotsAnswerNothing) {
    TestHost::ImportResult result;
    result.scene.reset(new TestHostScene());
    // Refusals are given per kind of object as slot numbers: 83 stands for the context's
    // MakeObject and 6 for a node's SetParam. Other slots keep working, which is why MakeNode
    // below still returns a node.
    result.scene->refused["context"] = {83};
    result.scene->refused["node"] = {6};
    result.scene->context = new TestHostImportContext(result.scene.get());
    EXPECT_EQ(result.scene->context->MakeObject("j5_mesh"), nullptr);
    HostNode* n = result.scene->context->MakeNode(0, 0, nullptr);
    ASSERT_NE(n, nullptr);
    // A refused call returns 0 and stores no parameter, yet its slot number is still added to the
    // call list.
    EXPECT_EQ(n->SetParam(100, 1, 1), 0u);
    EXPECT_TRUE(static_cast<TestHostNode*>(n)->state.params.empty());
    EXPECT_EQ(static_cast<TestHostNode*>(n)->state.calls, std::vector<int>{6});
}

TEST_F(SceneTest, ViewStateTokensSnapshotsAndTheSceneOwnState) {
    auto* a = static_cast<TestHostNode*>(context->MakeNode(0, 0, nullptr));
    auto* b = static_cast<TestHostNode*>(context->MakeNode(0, 0, nullptr));
    auto* camera = static_cast<TestHostNode*>(context->MakeNode(0, 0, "j5_camera"));
    // Visibility 0 sets the hidden bit of the display word; 1 clears it.
    b->SetParam(100, 0, 1);
    EXPECT_EQ(b->displayFlags & 1, 1u);
    // The unassigned token marks the scene's own state.
    std::uint8_t tokens[2] = {0xFF, 0xFF};
    // What the nodes hold here, b hidden and a at the identity, is the state that the second
    // hand-out must bring back.
    a->MarkWithToken(&tokens[1], 1);
    b->MarkWithToken(&tokens[1], 1);
    // Both tokens start as 0xFF, unassigned; the hand-out overwrites them with 1 and 2.
    context->HandOutViewTokens(&tokens[0], &tokens[1]);
    EXPECT_EQ(tokens[0], 1);
    EXPECT_EQ(tokens[1], 2);
    // A view shows b and moves a; the camera takes both, and the token marks nothing afterwards.
    b->SetParam(100, 1, 1);
    EXPECT_EQ(b->displayFlags & 1, 0u);
    // A new MATRIX3D is the identity, as the snapshot text below shows, and index 13 is the y
    // translation.
    MATRIX3D moved;
    moved.m[13] = 4;
    a->SetMatrix(&moved, 0);
    a->MarkWithToken(&tokens[0], 1);
    b->MarkWithToken(&tokens[0], 1);
    // The caller gets a reference to this collection and has to release it.
    j5_COLLECTION* marked = context->GetTokenNodes(&tokens[0]);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->GetCount(), 2);
    marked->Release();
    camera->SetName(u"Cam");
    context->RegisterViewNode(camera, &tokens[0]);
    ASSERT_EQ(context->viewStates.size(), 1u);
    ASSERT_EQ(context->viewStates[0].entries.size(), 2u);
    EXPECT_EQ(context->viewStates[0].entries[0].matrix[13], 4.0);
    EXPECT_EQ(context->viewStates[0].entries[1].visible, 1);
    // The camera is node 3 because it was made third. Node 2 shows no matrix since none was ever
    // set on it.
    EXPECT_EQ(context->viewSnapshots[0], "node#3 \"Cam\" [node#1 vis=1 matrix=[1 0 0 0|0 1 0 0|0 0 1 0|0 4 0 1] "
                                         "node#2 vis=1]");
    EXPECT_TRUE(a->Tokens().count(tokens[0]) == 0);
    // The next hand-out restores the scene's own state; a token given back marks nothing; no token drops all.
    context->HandOutViewTokens(&tokens[0], &tokens[1]);
    EXPECT_EQ(b->Visibility(), 0);
    EXPECT_EQ(b->displayFlags & 1, 1u);
    EXPECT_EQ(a->Matrix()[13], 0.0);
    a->MarkWithToken(&tokens[0], 1);
    context->GiveBackToken(&tokens[0]);
    EXPECT_FALSE(a->Tokens().count(tokens[0]));
    // A null token stands for all tokens at once.
    a->MarkWithToken(nullptr, 1);
    EXPECT_TRUE(a->Tokens().empty());
}

TEST(TestHostCommandTest, RefusesTheSlotsItIsTold) {
    const std::string file = std::string(VORQ_FIXTURES) + "/corpus/asy_cube_tessellated.prc";
    // Standard error is thrown away, so the result is purely what the import prints.
    auto run = [&](const std::string& options) {
        return ReadCommandOutput(std::string(VORQ_HOST) + " import " + file + " " + options + " --plugin " +
                                 VORQ_PLUGIN + " 2>/dev/null");
    };
    const std::string all = run(""), refused = run("--refuse context:45");
    // Guards the next check: if the full run printed no node either, the missing node in the
    // refused run would prove nothing.
    EXPECT_NE(all.find("node#1"), std::string::npos);
    EXPECT_EQ(refused.find("node#1"), std::string::npos) << refused;
    // Without a slot number the whole context is refused and nothing is printed, unlike context:45
    // above.
    EXPECT_EQ(run("--refuse context"), "");
    EXPECT_EQ(run("--dump none"), "") << "an import without printing";
}

// Each bad command line is named in one line and exits 1; a directory or a missing file cannot be read.
TEST(TestHostCommandTest, BadArgumentsAndUnreadableFilesAreNamed) {
    const std::string file = std::string(VORQ_FIXTURES) + "/corpus/asy_cube_tessellated.prc";
    // The message is compared as a prefix of the error output, so a row may give just its
    // beginning, as the one ending in 9999 does.
    const struct Row {
        std::string arguments;
        std::string message;
    } rows[] = {
        {"import " + file + " --memory-mb abc", "vorq-host: bad value for --memory-mb: abc"},
        {"import " + file + " --memory-mb -5", "vorq-host: bad value for --memory-mb: -5"},
        {"import " + file + " --memory-mb 99999999999999999999", "vorq-host: bad value for --memory-mb: 9999"},
        {"import " + file + " --throw-after 12x", "vorq-host: bad value for --throw-after: 12x"},
        {"import " + file + " --dump bogus", "vorq-host: bad value for --dump: bogus"},
        {"import " + file + " --refuse node:x", "vorq-host: bad value for --refuse: node:x"},
        {"import " + file + " --bogus", "vorq-host: unknown option --bogus"},
        {"import " + file + " --dump", "vorq-host: --dump needs a value"},
        {"import", "vorq-host: import needs a file"},
        {"frobnicate " + file, "vorq-host: unknown command frobnicate"},
        {"import " + std::string(VORQ_FIXTURES), "vorq-host: cannot read " + std::string(VORQ_FIXTURES)},
        {"import /nonexistent/file.prc", "vorq-host: cannot read /nonexistent/file.prc"},
    };
    for (const Row& row : rows) {
        // Starts at -1 so that an exit code that was never filled in cannot pass for the expected
        // 1. In the command below the order of redirections matters: standard error is pointed at
        // the pipe before standard output is discarded, while the reverse order would lose both.
        int exitCode = -1;
        // The plug-in beside vorq-host: a value-taking option must be able to come last.
        const std::string err =
            ReadCommandOutput(std::string(VORQ_HOST) + " " + row.arguments + " 2>&1 >/dev/null", &exitCode);
        EXPECT_EQ(exitCode, 1) << row.arguments;
        EXPECT_EQ(err.compare(0, row.message.size(), row.message), 0) << row.arguments << ": " << err;
        // Exactly one newline means one line of error, with no usage text or second message behind
        // it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << row.arguments << ": " << err;
    }
}

TEST(TestHostStreamTest, ShortReadsAndThrowsWhenTold) {
    TestHostStream s({1, 2, 3, 4, 5, 6, 7, 8});
    std::uint8_t buf[8];
    // Read returns the number of whole items, here one item of 4 bytes, not the number of bytes.
    EXPECT_EQ(s.Read(buf, 4, 1), 1u);
    // Two back from position 4 gives 2. Seek answers 0 on success and all ones when the target
    // lies before the start.
    EXPECT_EQ(s.Seek(-2, 1), 0u);
    EXPECT_EQ(s.Tell(), 2u);
    EXPECT_EQ(s.Seek(-1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(s.Seek(0, 2), 0u);
    EXPECT_EQ(s.Read(buf, 1, 1), 0u); // at the end
    s.Seek(0, 0);
    // The limit counts bytes read since the stream was made, and seeking back to 0 does not reset
    // it.
    s.ShortReadAfter(5);
    EXPECT_EQ(s.Read(buf, 4, 1), 0u); // 4 + 4 read would pass 5
    TestHostStream t({1, 2, 3});
    t.ThrowAfter(2);
    // Reading up to exactly the limit of 2 still succeeds; the byte after it throws.
    EXPECT_EQ(t.Read(buf, 2, 1), 1u);
    EXPECT_THROW(t.Read(buf, 1, 1), TestHostStreamException);
}

TEST_F(SceneTest, DumpNumbersObjectsAndPrintsAMeshOnce) {
    HostNode* n = context->MakeNode(0, 0, nullptr);
    HostNode* c = context->MakeNode(0, 0, nullptr);
    c->AttachToParent(n);
    n->SetName(u"Bolt.prt");
    int entity = 0;
    // The value is an address that differs from run to run, so the dump prints a numbered label,
    // e1, in its place.
    n->SetParam(41001, reinterpret_cast<std::uint64_t>(&entity), 2);
    std::uint32_t flags = 0x20100000;
    // Parameter 513 is passed by address, and the dump shows the value behind it in hexadecimal.
    // Parameter 100 is set later but printed first, because parameters come out in order of their
    // keys.
    n->SetParam(513, reinterpret_cast<std::uint64_t>(&flags), 1);
    n->SetParam(100, 1, 1);
    // The negative zero must print as plain 0 in the matrix text.
    double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, -0.0, 0, 1};
    n->SetMatrix(reinterpret_cast<MATRIX3D*>(t), 0);
    TestHostMesh* m = NewMesh();
    m->AllocatePositions(2, 1);
    m->positions[3] = 1;
    m->Update();
    m->SetParam(223, 1, 1);
    n->AttachGeometry(m);
    // The same mesh hangs on two nodes: the first visit prints it in full, the second prints just
    // its number and "(again)".
    c->AttachGeometry(m);
    m->Release();
    float unit = 0.001f;
    context->SetParam(1025, reinterpret_cast<std::uint64_t>(&unit), 1);
    context->SetParam(43001, 0, 2);
    context->Notify(131);
    result.log = {"1: a line"};
    EXPECT_EQ(TestHost::Dump(result),
              "context 1025=0.001 43001=0 notify=[131]\n"
              "node#1 \"Bolt.prt\" 100=1 513=0x20100000 41001=e1 matrix=[1 0 0 0|0 1 0 0|0 0 1 0|10 0 0 1]\n"
              "  mesh#1 pts=2 tri=0 mat=none 223=1 bbox=(0,0,0)-(1,0,0)\n"
              "  node#2 \"\"\n"
              "    mesh#1 (again)\n"
              "log=[1: a line]\n");
}

} // namespace

namespace {

TEST_F(SceneTest, ObjHoldsTheVisibleMeshesInWorldSpace) {
    HostNode* parent = context->MakeNode(0, 0, nullptr);
    HostNode* shown = context->MakeNode(0, 0, nullptr);
    HostNode* hidden = context->MakeNode(0, 0, nullptr);
    shown->AttachToParent(parent);
    hidden->AttachToParent(parent);
    double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    parent->SetMatrix(reinterpret_cast<MATRIX3D*>(t), 0);
    // Visibility 0 must keep this node's mesh out of the file, though the mesh itself is the same
    // as the shown one.
    hidden->SetParam(100, 0, 1);
    for (HostNode* n : {shown, hidden}) {
        TestHostMesh* m = NewTriangle();
        n->AttachGeometry(m);
        m->Release();
    }
    // The parent's offset moves x from 0 and 1 to 10 and 11. The object is named after node 2, the
    // shown one, and OBJ counts points from 1, so triangle 0 1 2 becomes 1 2 3.
    EXPECT_EQ(WrittenObj("vorq_obj_test"),
              "# vorq-host scene\nmtllib vorq_obj_test.mtl\no node2\nv 10 0 0\nv 11 0 0\nv 10 1 0\nf 1 2 3\n");
}

// Per-point normals go out as vn lines, turned by the cofactors of the matrix (perpendicular to the scaled faces),
// and the faces name them.
TEST_F(SceneTest, ObjWritesNormalsTurnedAsTheFacesAre) {
    HostNode* n = context->MakeNode(0, 0, nullptr);
    // Stretching x alone makes normals and points transform differently. The matrix itself would
    // turn (0.6, 0.8, 0) into (1.2, 0.8, 0), which no longer stands upright on the stretched
    // surface.
    double t[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    n->SetMatrix(reinterpret_cast<MATRIX3D*>(t), 0);
    TestHostMesh* m = NewTriangle();
    m->AllocateNormals(3, 1);
    ASSERT_EQ(m->normalCount, 3u);
    for (int i = 0; i < 3; ++i) {
        m->normals[3 * i] = 0.6f;
        m->normals[3 * i + 1] = 0.8f;
        m->normals[3 * i + 2] = 0.0f;
    }
    n->AttachGeometry(m);
    m->Release();
    const std::string obj = WrittenObj("vorq_obj_normals");
    // (0.6, 0.8, 0) by the cofactors diag(1, 2, 2): (0.6, 1.6, 0), of unit length (0.351123, 0.936329, 0).
    EXPECT_NE(obj.find("vn 0.351123 0.936329 0\n"), std::string::npos) << obj;
    // The empty place between the slashes is the texture index, which this mesh lacks.
    EXPECT_NE(obj.find("f 1//1 2//2 3//3\n"), std::string::npos) << obj;
}

// Texture coordinates one a point, without an index list of their own, go out as vt lines the faces name by
// their point indices.
TEST_F(SceneTest, ObjWritesPerPointTextureCoordinates) {
    HostNode* n = context->MakeNode(0, 0, nullptr);
    TestHostMesh* m = NewTriangle();
    m->AllocateTextureCoordinates(3, 1);
    ASSERT_EQ(m->TextureCount(), 3u);
    // Two floats a point: entry 2 is the u of point 1 and entry 5 is the v of point 2.
    m->textureCoordinates[2] = 0.5f;
    m->textureCoordinates[5] = 0.25f;
    n->AttachGeometry(m);
    m->Release();
    const std::string obj = WrittenObj("vorq_obj_uv");
    EXPECT_NE(obj.find("vt 0 0\nvt 0.5 0\nvt 0 0.25\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("f 1/1 2/2 3/3\n"), std::string::npos) << obj;
}

} // namespace

#include "sdk/HostAttributes.h"
#include "sdk/J5Var.h"
#include "sdk/J5VarObjectInterface.h"

namespace {

TEST_F(SceneTest, DumpShowsTheBasicAttributesInKeyOrder) {
    HostNode* n = context->MakeNode(0, 0, nullptr);
    j5_var basic, key;
    key.SetString("Basic");
    // The result refers to the node's own container, so fields set through it appear in the dump.
    // They are set in a different order than they are printed, which shows the sorting.
    GetHostAttributeContainer(basic, n, key, true);
    j5_varObject* fields = basic.GetObject();
    ASSERT_NE(fields, nullptr);
    fields->GetFieldA("Name").SetString("bolt");
    fields->GetFieldA("Count").SetInt(3);
    fields->GetFieldA("Length").SetDouble(2.5);
    // The text is say "M6" C:\x; the dump puts a backslash before each quote and backslash.
    fields->GetFieldA("Note").SetString("say \"M6\" C:\\x");
    EXPECT_EQ(TestHost::Dump(result),
              "context notify=[]\n"
              "node#1 \"\" Basic={Count=3 Length=2.5 Name=\"bolt\" Note=\"say \\\"M6\\\" C:\\\\x\"}\n"
              "log=[]\n");
}

} // namespace

namespace {

TEST_F(SceneTest, PicturesGoThroughAMemoryStreamIntoAnImage) {
    TestHostRegistry registry;
    j5_STREAM* stream = registry.MakeMemoryStream(0, 0, 0x303);
    HostImage* image = registry.MakeImage();
    HostLoadOptions* options = registry.MakeLoadOptions(0, 0);
    ASSERT_TRUE(stream && image && options);
    // The eight signature bytes and two more are enough for Load to accept the picture as a PNG,
    // so no real image data is needed.
    const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0};
    stream->Write(png, sizeof png);
    // Writing leaves the position behind the data; Load has to start at the first byte.
    EXPECT_EQ(stream->Seek(0, 0), 0u);
    EXPECT_TRUE(image->Load(stream, nullptr, options));
    const std::uint8_t other[] = {'G', 'I', 'F', '8'};
    j5_STREAM* gif = registry.MakeMemoryStream(0, 0, 0x303);
    gif->Write(other, sizeof other);
    HostImage* refused = registry.MakeImage();
    EXPECT_FALSE(refused->Load(gif, nullptr, options));
    HostMaterial* m = context->MakeMaterial(0);
    // 0x400B appears in the dump as decimal 16395. The material keeps the image usable after the
    // test's own reference is released, as the dump still names it.
    m->SetParam(0x400B, reinterpret_cast<std::uint64_t>(image), 1);
    image->Release();
    refused->Release();
    options->Release();
    stream->Release();
    gif->Release();
    EXPECT_EQ(TestHost::Dump(result), "context notify=[]\nmat#1 \"\" 16395=image#1:png\nlog=[]\n");
    // The registry logs slot numbers in call order: 54 for a memory stream, 39 for an image and
    // 141 for load options.
    EXPECT_EQ(registry.calls, (std::vector<std::string>{"54()", "39()", "141()", "54()", "39()"}));
}

} // namespace
