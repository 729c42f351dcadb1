// Views and cameras in the host: the view groups of the node walk, the camera pass with its linked items,
// annotations and visible box, the camera maths and the view state the test host records.
#include "plugin/SceneViews.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvCamera.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvView.h"
#include "platform/testhost/TestHost.h"
#include "plugin/HostCameras.h"
#include "plugin/HostSceneBuilder.h"
#include "plugin/ImportSummary.h"
#include "plugin/KvJ5Node.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "plugin/ViewBuildContext.h"
#include "tests/plugin/HostImportFixture.h"
#include "tests/plugin/MarkupStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Occurrence = KvHandleT<KvProductOccurence>;
using View = KvHandleT<KvView>;

Occurrence NewOccurrence(const char16_t* name) {
    Occurrence o(new KvProductOccurence());
    o->SetName(name);
    return o;
}

// A null name leaves the view unnamed, which the test of the default names needs.
View NewView(const char16_t* name, bool annotation) {
    View v(new KvView());
    if (name)
        v->SetName(name);
    v->SetAnnotationView(annotation);
    return v;
}

// Scene display parameters holding the camera (and, when asked, one clipping plane).
KvSceneDisplayParameters* NewParameters(const KvCamera& camera, bool clippingPlane = false) {
    // The camera is copied, so a caller may pass a temporary. The result is a bare pointer that
    // callers hand to a view, after changing it further if they need to.
    auto* parameters = new KvSceneDisplayParameters();
    parameters->SetCamera(new KvCamera(camera));
    if (clippingPlane)
        parameters->AddClippingPlane(KvgPlane());
    return parameters;
}

KvCamera Camera(KvgVector3d position, KvgVector3d lookAt, bool orthographic, double x, double y) {
    KvCamera c;
    c.position = position;
    c.lookAt = lookAt;
    c.orthographic = orthographic ? 1 : 0;
    c.fieldOfViewX = x;
    c.fieldOfViewY = y;
    return c;
}

// Points are row vectors here, so the translation stands in row 3; z is element 3 * 4 + 2 = 14 of
// the flat matrix, the one the linked item test reads.
KvGeneralTransformation3d* Translation(double x, double y, double z) {
    auto* t = new KvGeneralTransformation3d();
    KvMatrix m;
    m.At(3, 0) = x;
    m.At(3, 1) = y;
    m.At(3, 2) = z;
    t->SetMatrix(m);
    return t;
}

// The host records a parameter as a 64-bit word whose low half holds the bits of the float:
// 0x3F800000 reads as 1.0. Copying the bytes avoids a cast between unrelated pointer types.
float ParamFloat(const TestHostParam& p) {
    const auto bits = static_cast<std::uint32_t>(p.raw);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

bool Called(const std::vector<int>& calls, int slot) {
    return std::find(calls.begin(), calls.end(), slot) != calls.end();
}

// The plug-in is loaded once so that its string table ("View", "Views") can be read.
TestHost* g_host = nullptr;

// Holds a model file, an import summary and a view context, and turns the model into host nodes
// with Build. A test fills the model, calls Build once and then looks up nodes by name or by
// source entity. Tests with a table of cases call SetUp and TearDown in each round, on top of the
// calls the framework makes, so both have to work twice in a row.
class SceneViewsTest : public HostImportFixture {
protected:
    static void SetUpTestSuite() {
        if (!g_host) {
            g_host = new TestHost();
            ASSERT_TRUE(g_host->Load(VORQ_PLUGIN));
        }
    }
    void SetUp() override {
        HostImportFixture::SetUp();
        summary.Clear();
        // The view context refers to the current model file, so it has to be made anew whenever
        // the model is replaced.
        views.reset(new ViewBuildContext(model.Get()));
    }
    void TearDown() override {
        // Destroying the view context still calls into the host context to give tokens back, so it
        // goes before the base fixture's part.
        views.reset();
        // A new model file for the next round: the old one's release clears the fathers of its trees, whose sons
        // hold them, so that every occurrence is freed.
        model = KvHandleT<KvModelFile>(new KvModelFile());
        HostImportFixture::TearDown();
    }
    // Runs the node walk and the camera pass in one go. The root attributes carry the summary and
    // the view context down the tree, so views end up in the same context that the tests inspect.
    void Build() {
        KvVorqCascadedAttributes root(&summary, views.get());
        unsigned char unitKnown = 0;
        BuildHostScene(model.Get(), root, 0.0, &summary, unitKnown);
    }
    // Returns the first match in the scene's list, or null; a test that uses it gives its nodes
    // distinct names.
    TestHostNode* Named(const std::u16string& name) const {
        for (TestHostNode* n : scene->nodes)
            if (n->Name() == name)
                return n;
        return nullptr;
    }
    // Finds a node by the address of its source entity, kept in parameter 41001. It returns the
    // first match, so an occurrence placed twice needs its own search. The count comes first
    // because at() throws for a missing parameter.
    TestHostNode* NodeOf(const KvStep* entity) const {
        for (TestHostNode* n : scene->nodes)
            if (n->state.params.count(41001) &&
                n->state.params.at(41001).raw == reinterpret_cast<std::uint64_t>(entity))
                return n;
        return nullptr;
    }
    // Selects by class name, so the result may include a node whose camera interface the host
    // refused; CameraOf then gives null for it.
    std::vector<TestHostNode*> Cameras() const {
        std::vector<TestHostNode*> out;
        for (TestHostNode* n : scene->nodes)
            if (n->ClassName() == "j5_camera")
                out.push_back(n);
        return out;
    }
    TestHostCamera* CameraOf(TestHostNode* node) const { return static_cast<TestHostCamera*>(node->Camera()); }
    std::vector<std::u16string> ChildNames(TestHostNode* node) const {
        std::vector<std::u16string> out;
        for (TestHostNode* c : node->Children())
            out.push_back(c->Name());
        return out;
    }
    // The one camera of a scene with a single view.
    TestHostCamera* OnlyCamera() const {
        std::vector<TestHostNode*> cameras = Cameras();
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        // With no camera the caller gets null and stops by its own ASSERT.
        EXPECT_EQ(cameras.size(), 1u);
        return cameras.empty() ? nullptr : CameraOf(cameras[0]);
    }
    // A root occurrence a.prt holding the view.
    Occurrence RootWithView(KvView* view) {
        Occurrence root = NewOccurrence(u"a.prt");
        root->AddView(view);
        model->AddRootOccurrence(root.Get(), false);
        return root;
    }

    ImportSummary summary;
    KvHandleT<KvModelFile> model{new KvModelFile()};
    // Declared after the model, so it is destroyed before the model it was built from.
    std::unique_ptr<ViewBuildContext> views;
};

} // namespace

TEST_F(SceneViewsTest, AProductViewGetsProductViewsAloneAndACameraWithoutPosition) {
    View view = NewView(u"Front", false);
    Occurrence root = RootWithView(view.Get());
    Build();
    TestHostNode* top = NodeOf(root.Get());
    ASSERT_NE(top, nullptr);
    // The group name is put before the extension of the occurrence: "a.prt" gives "a.PRODUCT
    // VIEWS.prt". This is the only child, so no annotation group may appear beside it.
    EXPECT_EQ(ChildNames(top), (std::vector<std::u16string>{u"a.PRODUCT VIEWS.prt"}));
    EXPECT_EQ(Named(u"a.3D PMI.prt"), nullptr);
    EXPECT_EQ(Named(u"a.PRODUCT VIEWS.ANNOTATIONS VIEWS.prt"), nullptr);
    TestHostNode* group = Named(u"a.PRODUCT VIEWS.prt");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->state.params.at(513).raw, 0x10010000u);
    TestHostNode* viewNode = NodeOf(view.Get());
    ASSERT_NE(viewNode, nullptr);
    EXPECT_EQ(viewNode->parent, group);
    // The node adds the occurrence's extension without its dot, while the camera below takes the
    // view's plain name, "Front".
    EXPECT_EQ(viewNode->Name(), u"Frontprt");
    EXPECT_EQ(viewNode->state.params.at(513).raw, 0x10001800u);

    // The camera: linked both ways, 511 (0) and 510 (1), orthographic, never placed.
    TestHostCamera* camera = OnlyCamera();
    ASSERT_NE(camera, nullptr);
    TestHostNode* cameraNode = Cameras()[0];
    EXPECT_EQ(cameraNode->parent, nullptr);
    EXPECT_EQ(cameraNode->Name(), u"Front");
    // The node and the camera each keep the other in parameter 515, so the test checks both
    // directions by the numbers the test host gives.
    EXPECT_EQ(camera->state.params.at(515).text, "node#" + std::to_string(viewNode->Number()));
    EXPECT_EQ(viewNode->state.params.at(515).text, "cam#" + std::to_string(camera->Number()));
    EXPECT_EQ(camera->state.params.at(511).raw, 0u);
    EXPECT_EQ(camera->state.params.at(510).raw, 1u);
    EXPECT_EQ(camera->orthographic, 1);
    for (int slot : {56, 58, 60, 64})
        EXPECT_FALSE(Called(camera->state.calls, slot)) << slot;
    EXPECT_FALSE(camera->state.params.count(502));

    // The context: view word 0x8000 but no annotation views; one camera registered with the first token, the
    // tokens handed out before and after it, given back when the context goes.
    EXPECT_EQ(scene->context->state.params.at(513).raw, 0x8000u);
    ASSERT_EQ(scene->context->viewStates.size(), 1u);
    EXPECT_EQ(scene->context->viewStates[0].camera, cameraNode->Number());
    EXPECT_EQ(scene->context->viewStates[0].token, views->viewTokens[0]);
    const std::vector<int>& calls = scene->context->state.calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 68), 2);
    EXPECT_TRUE(Called(calls, 65));
    const std::uint8_t t1 = views->viewTokens[0], t2 = views->viewTokens[1];
    EXPECT_NE(t1, 0xFF);
    EXPECT_NE(t2, 0xFF);
    // The call list is a reference to the live one, so its length is saved first; the part after
    // it holds just what the reset caused.
    const size_t before = calls.size();
    views.reset();
    EXPECT_EQ(std::vector<int>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
              (std::vector<int>{72, 72, 72}));
}

// The annotation group is made below a product view group even when there is no product view to
// put in it.
TEST_F(SceneViewsTest, AnnotationViewsAloneGoUnderProductViews) {
    View first = NewView(u"Notes", true), second = NewView(u"More", true);
    Occurrence root = RootWithView(first.Get());
    root->AddView(second.Get());
    Build();
    TestHostNode* product = Named(u"a.PRODUCT VIEWS.prt");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(ChildNames(product), (std::vector<std::u16string>{u"a.PRODUCT VIEWS.ANNOTATIONS VIEWS.prt"}));
    TestHostNode* annotations = Named(u"a.PRODUCT VIEWS.ANNOTATIONS VIEWS.prt");
    EXPECT_EQ(annotations->state.params.at(513).raw, 0x10020000u);
    EXPECT_EQ(ChildNames(annotations), (std::vector<std::u16string>{u"Notesprt", u"Moreprt"}));
    // This differs from the word of a product view, 0x10001800, by the bit 0x80000.
    EXPECT_EQ(NodeOf(first.Get())->state.params.at(513).raw, 0x10081800u);
    // The context has both bits here, while the product view test finds 0x8000 alone.
    EXPECT_EQ(scene->context->state.params.at(513).raw, 0x8000u | 0x40000u);
    EXPECT_EQ(Cameras().size(), 2u);
}

// Both default names come from the plug-in's string table, so this needs the module loaded for the
// suite. The default gets no extension added, unlike "Frontprt".
TEST_F(SceneViewsTest, AViewWithoutNameIsViewAndItsCameraViews) {
    View view = NewView(nullptr, false);
    RootWithView(view.Get());
    Build();
    ASSERT_NE(NodeOf(view.Get()), nullptr);
    EXPECT_EQ(NodeOf(view.Get())->Name(), u"View");
    ASSERT_EQ(Cameras().size(), 1u);
    EXPECT_EQ(Cameras()[0]->Name(), u"Views");
}

TEST_F(SceneViewsTest, CameraNameLosesItsExtension) {
    View view = NewView(u"Top.View.1", false);
    RootWithView(view.Get());
    Build();
    ASSERT_EQ(Cameras().size(), 1u);
    // The name is cut at the last dot, so "Top.View.1" loses ".1" and keeps its inner dot.
    EXPECT_EQ(Cameras()[0]->Name(), u"Top.View");
}

// For a perspective camera the zoom is 2 over the distance from position to target: 2 / 10 = 0.2.
// When both points coincide there is no distance, and the parameter stays unset. An orthographic
// camera takes its zoom from its field of view: the same two points give 0.125 instead of 0.2.
TEST_F(SceneViewsTest, ZoomFromThePRCCamera) {
    struct Case {
        KvCamera camera;
        bool zoom;
        float value;
    };
    const Case cases[] = {
        {Camera({0, 0, 10}, {0, 0, 0}, false, 0.5, 0.7), true, 0.2f},
        {Camera({3, 4, 5}, {3, 4, 5}, false, 0.5, 0.7), false, 0.0f},
        {Camera({0, 0, 10}, {0, 0, 0}, true, 4, 6), true, 0.125f},
        // No angle and no visible box: no size, no zoom.
        {Camera({0, 0, 10}, {0, 0, 0}, true, 0, 6), false, 0.0f},
    };
    for (const Case& c : cases) {
        // Each round starts from a new scene and model, or OnlyCamera would find the cameras of
        // earlier cases too.
        SetUp();
        View view = NewView(u"Cam", false);
        view->SetSceneDisplayParameters(NewParameters(c.camera));
        RootWithView(view.Get());
        Build();
        TestHostCamera* camera = OnlyCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->state.params.count(502), c.zoom ? 1u : 0u);
        // Repeats the condition because EXPECT goes on after a failure and at() would then throw
        // on the missing parameter.
        if (c.zoom && camera->state.params.count(502)) {
            EXPECT_FLOAT_EQ(ParamFloat(camera->state.params.at(502)), c.value);
        }
        EXPECT_EQ(camera->orthographic, c.camera.orthographic);
        // With a PRC camera parameter 511 is left out; a view without one sets it to 0, as the
        // first test checks.
        EXPECT_FALSE(camera->state.params.count(511));
        EXPECT_EQ(camera->state.params.at(510).raw, 1u);
        if (!c.camera.orthographic) {
            // The host has a single angle, the mean of the two: (0.5 + 0.7) / 2 = 0.6.
            EXPECT_FLOAT_EQ(camera->fieldOfView, 0.6f);
        }
        TearDown();
    }
}

// With the placement (1, 2, 3) the position (0, 0, 10) becomes (1, 2, 13) and the target (1, 2,
// 3). With the late flag both keep their own coordinates, (0, 0, 10) and (0, 0, 0).
TEST_F(SceneViewsTest, CameraPointsFollowTheOccurrencePlacementUnlessTheLateFlagIsSet) {
    for (bool late : {false, true}) {
        SetUp();
        View view = NewView(u"Cam", false);
        KvCamera source = Camera({0, 0, 10}, {0, 0, 0}, false, 0.5, 0.5);
        source.up = {0, 1, 0};
        source.nearPlane = 1;
        source.farPlane = 50;
        KvSceneDisplayParameters* parameters = NewParameters(source, true);
        parameters->lateFlag = late ? 1 : 0;
        view->SetSceneDisplayParameters(parameters);
        Occurrence root = RootWithView(view.Get());
        root->SetLocation(Translation(1, 2, 3));
        Build();
        TestHostCamera* camera = OnlyCamera();
        ASSERT_NE(camera, nullptr);
        const float dz = late ? 0.0f : 3.0f, dx = late ? 0.0f : 1.0f, dy = late ? 0.0f : 2.0f;
        EXPECT_EQ(std::vector<float>(camera->position, camera->position + 3), (std::vector<float>{dx, dy, 10 + dz}));
        EXPECT_EQ(std::vector<float>(camera->target, camera->target + 3), (std::vector<float>{dx, dy, dz}));
        // The up point is the position plus the up vector (without translation).
        EXPECT_EQ(std::vector<float>(camera->up, camera->up + 3), (std::vector<float>{dx, dy + 1, 10 + dz}));
        // The plane distances are lengths along the view and stay the same under a translation.
        EXPECT_EQ(camera->nearDistance, 1.0f);
        EXPECT_EQ(camera->farDistance, 50.0f);
        EXPECT_EQ(camera->clippingPlanes, 1);
        TearDown();
    }
}

TEST(HostCamerasTest, UnscaledTransformDividesByRowLengthsAndSurvivesAZeroRow) {
    // A uniform scale of 2 with a translation (4, 0, 0): the point comes back in unscaled units.
    const double scaled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 4, 0, 0, 1};
    const double p[3] = {1, 2, 3};
    double out[3];
    TransformPointUnscaled(scaled, p, out);
    // The full transform gives (1 * 2 + 4, 2 * 2, 3 * 2) = (6, 4, 6); dividing by the row length 2
    // leaves (3, 2, 3). The translation is divided too, so 4 counts as 2.
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{3, 2, 3}));
    // A degenerate placement whose first row is zero: coordinate x keeps its unscaled value, no NaN.
    const double degenerate[16] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    TransformPointUnscaled(degenerate, p, out);
    // For x the transform gives 1 * 0 + 5 = 5, and as the row length is 0 the division is left
    // out.
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{5, 2, 3}));
}

TEST_F(SceneViewsTest, ADegenerateLocationUnderACameraGivesFinitePoints) {
    View view = NewView(u"Cam", false);
    view->SetSceneDisplayParameters(NewParameters(Camera({1, 2, 10}, {0, 0, 0}, false, 0.5, 0.5)));
    Occurrence root = RootWithView(view.Get());
    auto* flat = new KvGeneralTransformation3d();
    KvMatrix m;
    // Clearing one element makes the whole first row zero, so this goes through Build to the
    // zero-length case that the test above checks directly.
    m.At(0, 0) = 0;
    flat->SetMatrix(m);
    root->SetLocation(flat);
    Build();
    TestHostCamera* camera = OnlyCamera();
    ASSERT_NE(camera, nullptr);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(std::isfinite(camera->position[k]));
        EXPECT_TRUE(std::isfinite(camera->target[k]));
        EXPECT_TRUE(std::isfinite(camera->up[k]));
    }
    // The position (1, 2, 10) loses its x to the zero row and keeps its z.
    EXPECT_EQ(camera->position[0], 0.0f);
    EXPECT_EQ(camera->position[2], 10.0f);
}

// The distance is the box diagonal times the cotangent of the angle, which is half of the
// 0.6108652 that an annotation camera gets as its field of view. A box with the extents 2, 4 and 6
// has the diagonal sqrt(4 + 16 + 36) = sqrt(56).
TEST(ViewDistanceTest, CentreAndDistanceOfTheVisibleBox) {
    // The float suffix matters: the constant is rounded to float before it widens, and the check
    // is finer than that rounding.
    const double angle = 0.3054326167330146f;
    const double cot = std::cos(angle) / std::sin(angle);
    struct Case {
        float box[6];
        bool ok;
        float centre[3];
        double distance;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 10}, true, {0, 0, 5}, 10 * cot},
        {{-1, -2, -3, 1, 2, 3}, true, {0, 0, 0}, std::sqrt(56.0) * cot},
        {{1, 1, 1, 3, 3, 3}, false, {0, 0, 0}, 1.0},
        // The empty box: no centre, no extent.
        {{1e38f, 1e38f, 1e38f, -1e38f, -1e38f, -1e38f}, true, {0, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        // The outputs start with values that no case expects, so a result the function forgot to
        // write is noticed.
        float centre[3] = {9, 9, 9};
        double distance = -1;
        ComputeViewDistance(c.box, c.ok, centre, distance);
        EXPECT_EQ(std::vector<float>(centre, centre + 3), std::vector<float>(c.centre, c.centre + 3));
        // The tolerance grows with the expected distance but stays above zero for the empty box,
        // whose distance is 0.
        EXPECT_NEAR(distance, c.distance, 1e-9 * (1 + c.distance));
    }
}

// The default plane has its normal along z and its Y axis along y. The camera therefore stands at
// 1 / 1.7, about 0.588, on the z axis and looks at the origin, with its up point one unit higher
// in y.
TEST_F(SceneViewsTest, AnAnnotationViewWithoutCameraFacesItsPlane) {
    View view = NewView(u"Notes", true);
    EXPECT_EQ(view->SetPlaneFromPlacement(KvgAxis2Placement()), kKvOk);
    RootWithView(view.Get());
    Build();
    // Nothing visible: the box query fails, centre (0, 0, 0) and distance 1.0.
    TestHostCamera* camera = OnlyCamera();
    ASSERT_NE(camera, nullptr);
    // The divisor is the float 1.7 widened to double; dividing by a double 1.7 could round to a
    // different float and break the exact comparisons below.
    const float f = static_cast<float>(1.0 / 1.7000000476837158);
    EXPECT_EQ(std::vector<float>(camera->position, camera->position + 3), (std::vector<float>{0, 0, f}));
    EXPECT_EQ(std::vector<float>(camera->target, camera->target + 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(std::vector<float>(camera->up, camera->up + 3), (std::vector<float>{0, 1, f}));
    // The zoom is 2 over the camera's distance: 2 / (1 / 1.7) = 3.4.
    EXPECT_FLOAT_EQ(ParamFloat(camera->state.params.at(502)), 3.4f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 0.6108652f);
    EXPECT_EQ(camera->orthographic, 1);
    EXPECT_FALSE(camera->state.params.count(511));
}

// With 17 / 1.7 = 10 the camera stands at (11, 2, 3), ten units from the centre along the normal.
TEST_F(SceneViewsTest, FacingAPlaneLooksAlongItsNormalFromTheDistanceOver1Point7) {
    // A plane whose normal is x, its Y axis z, under a matrix that scales by 2 and moves by (0, 5, 0).
    KvgAxis2Placement plane;
    // The axes y and z give the normal x, their cross product. The origin (7, 7, 7) is unlike any
    // expected coordinate, so it would show if it leaked into the camera.
    ASSERT_EQ(plane.SetFromAxes({7, 7, 7}, {0, 1, 0}, {0, 0, 1}, false), 0u);
    KvDrawingState stack;
    KvMatrix m;
    m.At(0, 0) = m.At(1, 1) = m.At(2, 2) = 2;
    // A move that must not reach the result: the given centre is used as it is, so the y
    // coordinate stays 2. The scale must not reach it either, or the up point would lie at 5 and
    // not at 4.
    m.At(3, 1) = 5;
    stack.GetMatrixStack().Append(m);
    stack.GetColorStack().Append(KvRgbBytes{});
    HostNode* node = scene->context->MakeNode(0, 0, "j5_camera");
    const float centre[3] = {1, 2, 3};
    SetCameraFacingPlane(node, plane, centre, 17.0, stack);
    auto* camera = static_cast<TestHostCamera*>(static_cast<TestHostNode*>(node)->Camera());
    ASSERT_NE(camera, nullptr);
    const float f = static_cast<float>(17.0 / 1.7000000476837158);
    EXPECT_FLOAT_EQ(camera->position[0], 1 + f);
    EXPECT_FLOAT_EQ(camera->position[1], 2);
    EXPECT_FLOAT_EQ(camera->position[2], 3);
    EXPECT_EQ(std::vector<float>(camera->target, camera->target + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_FLOAT_EQ(camera->up[2], 4);
    EXPECT_FLOAT_EQ(ParamFloat(camera->state.params.at(502)), static_cast<float>(2.0 / (17.0 / 1.7000000476837158)));
}

// The first view hides one occurrence and the second moves another. The camera pass changes the
// real nodes, records the view's state and puts the nodes back, so a change that is not undone
// would show in the second state or in the scene afterwards.
TEST_F(SceneViewsTest, ALinkedItemHidesOrMovesItsTargetInItsOwnViewOnly) {
    Occurrence root = NewOccurrence(u"a.prt"), hidden = NewOccurrence(u"b.prt"), moved = NewOccurrence(u"c.prt");
    root->AddSon(hidden.Get());
    root->AddSon(moved.Get());
    model->AddRootOccurrence(root.Get(), false);
    View first = NewView(u"First", false), second = NewView(u"Second", false);
    root->AddView(first.Get());
    root->AddView(second.Get());

    KvHandleT<KvMarkupLinkedItem> hide(new KvMarkupLinkedItem());
    hide->GetTargetHandle() = hidden.Get();
    // A linked item with the behaviour 0 hides its target in the view.
    hide->GetOrMakeNameInfo().behaviour = 0;
    first->AddLinkedItem(hide.Get());
    KvHandleT<KvCoordinateSystem> place(new KvCoordinateSystem(Translation(0, 0, 7)));
    KvHandleT<KvMarkupLinkedItem> move(new KvMarkupLinkedItem());
    move->GetTargetHandle() = moved.Get();
    // The coordinate system of the item becomes the target's placement in this view, a move of 7
    // along z.
    move->SetLocalCoordinateSystem(place.Get());
    second->AddLinkedItem(move.Get());
    Build();

    TestHostNode *b = NodeOf(hidden.Get()), *c = NodeOf(moved.Get());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    const std::vector<TestHostImportContext::ViewState>& states = scene->context->viewStates;
    ASSERT_EQ(states.size(), 2u);
    auto entry = [](const TestHostImportContext::ViewState& s, TestHostNode* n) {
        for (const TestHostImportContext::ViewEntry& e : s.entries)
            if (e.node == n->Number())
                return &e;
        // The cast is needed because all returns of the lambda must deduce one type, and a bare
        // nullptr would have another type than the pointer above.
        return static_cast<const TestHostImportContext::ViewEntry*>(nullptr);
    };
    ASSERT_NE(entry(states[0], b), nullptr);
    EXPECT_EQ(entry(states[0], b)->visible, 0);
    // A node that a view leaves alone has no entry at all in its state; it is not listed as
    // unchanged.
    EXPECT_EQ(entry(states[0], c), nullptr);
    EXPECT_EQ(entry(states[1], b), nullptr);
    ASSERT_NE(entry(states[1], c), nullptr);
    EXPECT_EQ(entry(states[1], c)->visible, 1);
    EXPECT_EQ(entry(states[1], c)->matrix[14], 7.0);
    // Each view's own node is part of its state, shown.
    ASSERT_NE(entry(states[0], NodeOf(first.Get())), nullptr);
    EXPECT_EQ(entry(states[0], NodeOf(first.Get()))->visible, 1);
    EXPECT_EQ(entry(states[1], NodeOf(first.Get())), nullptr);
    // After the pass the scene is back in its own state: b shown, c unmoved, the view nodes hidden.
    EXPECT_EQ(b->Visibility(), 1);
    EXPECT_EQ(c->Matrix()[14], 0.0);
    EXPECT_EQ(NodeOf(first.Get())->Visibility(), 0);
    EXPECT_EQ(Named(u"a.PRODUCT VIEWS.prt")->Visibility(), 0);
    // The dump lists both states.
    const std::string firstCamera = "view node#" + std::to_string(states[0].camera) + " \"First\" [";
    TestHost::ImportResult result;
    // Dump takes a whole import result, so the scene is lent to one and moved back below for
    // TearDown. The move hands over ownership only, so the node pointers stay usable in between.
    result.scene = std::move(scene);
    const std::string dump = TestHost::Dump(result);
    EXPECT_NE(dump.find(firstCamera), std::string::npos) << dump;
    EXPECT_NE(dump.find("node#" + std::to_string(b->Number()) + " vis=0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("node#" + std::to_string(c->Number()) + " vis=1 matrix=[1 0 0 0|0 1 0 0|0 0 1 0|0 0 7 1]"),
              std::string::npos)
        << dump;
    scene = std::move(result.scene);
    // Sons hold their fathers.
    hidden->SetFather(nullptr);
    moved->SetFather(nullptr);
}

// The filter accepts layer 1, so the item on layer 1 is shown and the one on layer 2 is hidden.
// Both need an entry in the state, as -1 from the lookup would mean that the view did not touch
// the node.
TEST_F(SceneViewsTest, ViewFiltersShowThePartItemsOfAcceptedLayersOnly) {
    Occurrence root = NewOccurrence(u"a.prt");
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    KvHandleT<KvCoordinateSystem> kept(new KvCoordinateSystem()), dropped(new KvCoordinateSystem());
    kept->SetName(u"Kept");
    dropped->SetName(u"Dropped");
    kept->GetOrMakeNameInfo().layer = 1;
    dropped->GetOrMakeNameInfo().layer = 2;
    part->AddRepresentationItem(kept.Get(), false);
    part->AddRepresentationItem(dropped.Get(), false);
    root->SetPart(part.Get());
    View view = NewView(u"Layer1", false);
    KvHandleT<KvFilter> filter(new KvFilter());
    filter->SetActive(true);
    // Inclusive means that the listed layers are the accepted ones.
    filter->SetLayerListInclusive(true);
    filter->GetLayers().Append(1);
    view->GetFilters().Append(KvHandle(filter.Get()));
    root->AddView(view.Get());
    model->AddRootOccurrence(root.Get(), false);
    Build();
    ASSERT_EQ(scene->context->viewStates.size(), 1u);
    const TestHostImportContext::ViewState& state = scene->context->viewStates[0];
    auto visible = [&](TestHostNode* n) {
        for (const TestHostImportContext::ViewEntry& e : state.entries)
            if (e.node == n->Number())
                return e.visible;
        return -1;
    };
    EXPECT_EQ(visible(NodeOf(kept.Get())), 1);
    EXPECT_EQ(visible(NodeOf(dropped.Get())), 0);
}

TEST_F(SceneViewsTest, APartsViewsJoinTheOccurrencesGroups) {
    Occurrence root = NewOccurrence(u"a.prt");
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    View own = NewView(u"Own", false), partView = NewView(u"PartView", false);
    root->AddView(own.Get());
    part->AddView(partView.Get());
    root->SetPart(part.Get());
    model->AddRootOccurrence(root.Get(), false);
    Build();
    TestHostNode* group = Named(u"a.PRODUCT VIEWS.prt");
    ASSERT_NE(group, nullptr);
    // The part's view joins the group made for the occurrence, after the occurrence's own view,
    // and no second group is made.
    EXPECT_EQ(ChildNames(group), (std::vector<std::u16string>{u"Ownprt", u"PartViewprt"}));
    EXPECT_EQ(Cameras().size(), 2u);
}

// The main point is that Build returns: the son's external data leads back to the root, and the
// annotation lists have null entries before and after the real ones.
TEST_F(SceneViewsTest, NullAnnotationEntriesAndSelfReferringTreesFinishTheImport) {
    Occurrence root = NewOccurrence(u"a.prt"), son = NewOccurrence(u"b.prt");
    root->AddSon(son.Get());
    // The son's external data is the root: the tree refers back to itself.
    son->SetExternalData(root.Get());
    KvHandleT<KvAnnotationSet> set(new KvAnnotationSet());
    set->GetAnnotations().Append(KvHandle());
    KvHandleT<KvAnnotationItem> item(new KvAnnotationItem());
    KvHandleT<KvMarkup> markup(new KvMarkup());
    item->SetMarkup(markup.Get());
    set->GetAnnotations().Append(KvHandle(item.Get()));
    set->GetAnnotations().Append(KvHandle());
    View view = NewView(u"Notes", true);
    view->AddAnnotation(set.Get());
    view->GetAnnotations().Append(KvHandle());
    son->AddView(view.Get());
    root->AddAnnotation(set.Get());
    model->AddRootOccurrence(root.Get(), false);
    Build();
    // One view gives one camera even though the tree could be walked in a circle.
    EXPECT_EQ(Cameras().size(), 1u);
    // Root and son hold each other, so the links are cut by hand; otherwise their reference counts
    // would not reach zero.
    son->SetExternalData(nullptr);
    son->SetFather(nullptr);
    root->SetFather(nullptr);
}

// Each case makes the host refuse one call and counts the cameras that still come out. A refused
// box query or token call costs no camera, while a refused node creation or camera interface costs
// all of them.
TEST_F(SceneViewsTest, RefusedHostSlotsSkipWhatTheyWouldGive) {
    struct Case {
        const char* kind;
        int slot;
        size_t cameras;
    };
    const Case cases[] = {
        {"context", 43, 1}, // no box: distance 1
        {"context", 45, 0}, // no nodes at all
        {"node", 60, 0},    // camera nodes without camera interface are dropped
        {"context", 224, 1}, {"context", 68, 1}, {"context", 69, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        scene->refused[c.kind] = {c.slot};
        // The context was made in SetUp, before the refusal was entered, so its own set is
        // assigned as well. For the kind "node" the lookup adds an empty set, and the context
        // refuses nothing.
        scene->context->state.refused = scene->refused["context"];
        View view = NewView(u"Notes", true);
        EXPECT_EQ(view->SetPlaneFromPlacement(KvgAxis2Placement()), kKvOk);
        RootWithView(view.Get());
        Build();
        size_t cameras = 0;
        // Nodes of the camera class without the interface are left out of the count.
        for (TestHostNode* n : Cameras())
            cameras += n->Camera() ? 1 : 0;
        EXPECT_EQ(cameras, c.cameras) << c.kind << " " << c.slot;
        TearDown();
    }
}

// Calls ShowViewAnnotation directly, without a camera pass. The markup lies two sets deep between
// null entries, so the walk has to pass the nulls and go down into the inner set.
TEST_F(SceneViewsTest, ShowingAnAnnotationPassesNullEntriesAndShowsTheMarkupNodes) {
    KvHandleT<KvAnnotationSet> set(new KvAnnotationSet()), inner(new KvAnnotationSet());
    KvHandleT<KvAnnotationItem> item(new KvAnnotationItem());
    KvHandleT<KvMarkup> markup(new KvMarkup());
    item->SetMarkup(markup.Get());
    inner->GetAnnotations().Append(KvHandle(item.Get()));
    set->GetAnnotations().Append(KvHandle());
    set->GetAnnotations().Append(KvHandle(inner.Get()));
    set->GetAnnotations().Append(KvHandle());
    HostNode* node = scene->context->MakeNode(0, 0, nullptr);
    // The node starts hidden, so the visibility 1 below can only come from the call.
    node->SetParam(100, 0, 1);
    // ShowViewAnnotation gets no node; it has to find it through the markup, so the pair is
    // entered here first.
    CacheHostNode(node, markup.Get());
    // Stands in for the token that the camera pass would have asked of the host; the node must
    // carry this same number afterwards.
    views->viewTokens[0] = 7;
    KvVorqCascadedAttributes root;
    ShowViewAnnotation(*views, set.Get(), root);
    auto* shown = static_cast<TestHostNode*>(node);
    EXPECT_EQ(shown->Visibility(), 1);
    EXPECT_TRUE(shown->Tokens().count(7));
    // A removed markup is not shown.
    markup->GetOrMakeNameInfo().behaviour = 0x2000 | 0x1;
    // Hidden again, since the first call has shown it and the check needs a 0 that the second call
    // left alone.
    shown->SetParam(100, 0, 1);
    ShowViewAnnotation(*views, set.Get(), root);
    EXPECT_EQ(shown->Visibility(), 0);
}

TEST_F(SceneViewsTest, ALinkedItemWithAnOccurrenceContextSearchesBelowThatOccurrence) {
    // The item's target is an occurrence used twice; the extra target names the one the item means.
    Occurrence root = NewOccurrence(u"a.prt"), left = NewOccurrence(u"l.prt"), right = NewOccurrence(u"r.prt");
    Occurrence shared = NewOccurrence(u"s.prt");
    left->AddSon(shared.Get());
    right->AddSon(shared.Get());
    root->AddSon(left.Get());
    root->AddSon(right.Get());
    model->AddRootOccurrence(root.Get(), false);
    View view = NewView(u"Hide", false);
    root->AddView(view.Get());
    KvHandleT<KvMarkupLinkedItem> hide(new KvMarkupLinkedItem());
    hide->GetOrMakeNameInfo().behaviour = 0;
    // The target alone would fit two nodes; the first argument limits the search to the tree below
    // the right occurrence.
    hide->SetTargets(right.Get(), shared.Get(), nullptr);
    view->AddLinkedItem(hide.Get());
    Build();
    ASSERT_EQ(scene->context->viewStates.size(), 1u);
    std::vector<TestHostNode*> sharedNodes;
    // NodeOf would stop at the first of the two nodes, so all nodes of the shared occurrence are
    // collected in the scene's order, left before right.
    for (TestHostNode* n : scene->nodes)
        if (n->state.params.count(41001) &&
            n->state.params.at(41001).raw == reinterpret_cast<std::uint64_t>(shared.Get()))
            sharedNodes.push_back(n);
    ASSERT_EQ(sharedNodes.size(), 2u);
    auto visible = [&](TestHostNode* n) {
        for (const TestHostImportContext::ViewEntry& e : scene->context->viewStates[0].entries)
            if (e.node == n->Number())
                return e.visible;
        return -1;
    };
    // Only the node under the right occurrence is hidden in the view.
    EXPECT_EQ(sharedNodes[0]->parent, NodeOf(left.Get()));
    EXPECT_EQ(visible(sharedNodes[0]), -1);
    EXPECT_EQ(visible(sharedNodes[1]), 0);
    for (KvProductOccurence* son : {left.Get(), right.Get(), shared.Get()})
        son->SetFather(nullptr);
}

TEST_F(SceneViewsTest, EachAnnotationViewFramesOnlyItsOwnMarkups) {
    Occurrence root = NewOccurrence(u"a.prt");
    model->AddRootOccurrence(root.Get(), false);
    // Keeps the markups and items alive until the end of the test, because the helper passes them
    // on as bare pointers.
    std::vector<KvHandle> held;
    auto annotation = [&](std::initializer_list<float> line) {
        auto* markup = new KvMarkup();
        held.emplace_back(markup);
        MarkupStream stream;
        stream.Polyline(line);
        markup->SetTessellation(stream.Get());
        auto* item = new KvAnnotationItem();
        held.emplace_back(item);
        item->SetMarkup(markup);
        // The item belongs to the occurrence as well as to a view. That puts both markup nodes
        // into the one PMI group, so showing the whole group in a view would be noticed.
        root->AddAnnotation(item);
        return item;
    };
    View first = NewView(u"First", true), second = NewView(u"Second", true);
    for (KvView* view : {first.Get(), second.Get()}) {
        EXPECT_EQ(view->SetPlaneFromPlacement(KvgAxis2Placement()), kKvOk);
        root->AddView(view);
    }
    first->AddAnnotation(annotation({0, 0, 0, 10, 0, 0}));
    second->AddAnnotation(annotation({20, 5, 0, 30, 5, 0}));
    Build();

    TestHostNode* pmi = Named(u"a.3D PMI.prt");
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(pmi->Children().size(), 2u);
    // The frame of each view: a tenth of the diagonal around its markup's box in the plane z = 0.
    struct Case {
        KvView* view;
        float lo[2], hi[2];
    };
    // The first line runs from (0, 0) to (10, 0): its diagonal is 10, a tenth is 1, and the frame
    // spans (-1, -1) to (11, 1). The second line has the same length and gives (19, 4) to (31, 6).
    // A frame around both markups would be far wider.
    const Case cases[] = {{first.Get(), {-1, -1}, {11, 1}}, {second.Get(), {19, 4}, {31, 6}}};
    for (const Case& c : cases) {
        TestHostNode* node = NodeOf(c.view);
        ASSERT_NE(node, nullptr);
        auto* frame = dynamic_cast<TestHostMesh*>(node->geometry);
        ASSERT_NE(frame, nullptr);
        ASSERT_GT(frame->pointCount, 0u);
        // Starts with the limits crossed, so the first point sets both of them.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (std::uint32_t i = 0; i < frame->pointCount; ++i)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], frame->positions[3 * i + k]);
                hi[k] = std::max(hi[k], frame->positions[3 * i + k]);
            }
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(lo[k], c.lo[k], 1e-4) << k;
            EXPECT_NEAR(hi[k], c.hi[k], 1e-4) << k;
        }
        EXPECT_EQ(lo[2], 0.0f);
        EXPECT_EQ(frame->lineColours[1], 1.0f);
        // The frame leaves the bounds (display word 0x40000).
        EXPECT_EQ(node->state.params.at(80).raw & 0x40000, 0x40000u);
    }
    // Each view's state shows its own markup node only.
    ASSERT_EQ(scene->context->viewStates.size(), 2u);
    // Both markup nodes may have entries in a state, so only those marked visible are counted, and
    // there must be exactly one.
    for (int v = 0; v < 2; ++v) {
        int markupsShown = 0;
        for (const TestHostImportContext::ViewEntry& e : scene->context->viewStates[v].entries)
            for (TestHostNode* m : pmi->Children())
                if (m->Number() == e.node && e.visible)
                    ++markupsShown;
        EXPECT_EQ(markupsShown, 1) << v;
    }
}

// Refuses one mesh operation in each round. The view must still get its camera, so a missing frame
// may not stop the camera pass.
TEST_F(SceneViewsTest, AHostRefusingMeshCountOperationsLeavesFramesOut) {
    for (int slot : {67, 69, 70, 93}) {
        SetUp();
        // Entered before Build, so that it is in force for the meshes made during the import.
        scene->refused["mesh"] = {slot};
        Occurrence root = NewOccurrence(u"a.prt");
        model->AddRootOccurrence(root.Get(), false);
        KvHandleT<KvMarkup> markup(new KvMarkup());
        MarkupStream stream;
        stream.Polyline({0, 0, 0, 10, 0, 0});
        markup->SetTessellation(stream.Get());
        KvHandleT<KvAnnotationItem> item(new KvAnnotationItem());
        item->SetMarkup(markup.Get());
        root->AddAnnotation(item.Get());
        View view = NewView(u"Notes", true);
        EXPECT_EQ(view->SetPlaneFromPlacement(KvgAxis2Placement()), kKvOk);
        view->AddAnnotation(item.Get());
        root->AddView(view.Get());
        Build();
        EXPECT_EQ(Cameras().size(), 1u) << slot;
        TestHostNode* node = NodeOf(view.Get());
        ASSERT_NE(node, nullptr);
        // Whatever frame the host let through has its arrays.
        if (auto* frame = dynamic_cast<TestHostMesh*>(node->geometry)) {
            // A count above zero promises an array, or code that walks the points or lines would
            // read through a null pointer.
            EXPECT_TRUE(frame->pointCount == 0 || frame->positions != nullptr) << slot;
            EXPECT_TRUE(frame->lineCount == 0 || frame->lines != nullptr) << slot;
        }
        TearDown();
    }
}
