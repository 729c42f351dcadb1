/*
 * Checks how entity references get placed and how they keep track of who refers to their targets.
 * Applying a transformation to a reference gives it a coordinate system that is also entered in
 * the session's table, and the coordinate system tests look at the composing, multiplying and
 * chaining underneath. The reference tests follow the father records that SetTargets and the add
 * and remove calls keep on the targets. Positions are compared by sending the zero point through a
 * transformation, so expected values can be read as plain offsets.
 */
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvArrayOfCyclicReferenceFathers.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvStepSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The caller owns the result. The tests either put it in a unique_ptr or hand it straight to a
// coordinate system.
KvCartesianTransformation3d* Translation(double x, double y, double z) {
    auto* t = new KvCartesianTransformation3d;
    t->SetBehaviour(KvCartesianTransformation3d::kTranslate);
    (void)t->GetPlacement().Translate(KvgVector3d{x, y, z}); // translating cannot fail
    return t;
}

// TransformPoint changes p in place. Starting from the zero point, a translation by (1, 2, 3)
// gives (1, 2, 3).
KvgVector3d Origin(const KvTransformation3d& t) {
    KvgVector3d p;
    t.TransformPoint(p, true);
    return p;
}

KvgVector3d CompositeOrigin(const KvCoordinateSystem& system) {
    // The composite is a new object that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<KvTransformation3d> composite(system.GetCompositeTransformation());
    return Origin(*composite);
}

// The session table is process-wide: every test leaves it empty.
class SessionCoordinateSystems : public ::testing::Test {
protected:
    // Clearing before each test as well as after it makes the counts start from 0 even if a test
    // outside this fixture left entries behind.
    void SetUp() override { GetStepSession().GetCoordinateSystems().Clear(); }
    void TearDown() override { GetStepSession().GetCoordinateSystems().Clear(); }
    std::uint32_t TableSize() const { return GetStepSession().GetCoordinateSystems().GetCount(); }
};

TEST_F(SessionCoordinateSystems, ReferencesArePlacedThroughTheSessionTable) {
    KvHandleT<KvStepEntityReference> a(new KvStepEntityReference);
    KvHandleT<KvStepEntityReference> b(new KvStepEntityReference);
    const std::unique_ptr<KvCartesianTransformation3d> identity(new KvCartesianTransformation3d);
    const std::unique_ptr<KvCartesianTransformation3d> move(Translation(1, 2, 3));

    // An identity succeeds without creating anything: the reference stays unplaced and the table
    // stays empty.
    EXPECT_EQ(a->ApplyTransformation(*identity), 0);
    EXPECT_EQ(a->GetLocalCoordinateSystem(), nullptr);
    EXPECT_EQ(TableSize(), 0u);

    ASSERT_EQ(a->ApplyTransformation(*move), 0);
    KvCoordinateSystem* first = a->GetLocalCoordinateSystem();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TableSize(), 1u);
    // The table entry and the reference's local system are the same object, not two equal ones.
    EXPECT_EQ(GetStepSession().GetCoordinateSystems()[0].Get(), first);
    EXPECT_EQ(CompositeOrigin(*first), (KvgVector3d{1, 2, 3}));
    EXPECT_NE(first->GetTransformation(), move.get()) << "the system holds a copy";

    // Systems made this way carry no name record: an equal second one is a second entry.
    ASSERT_EQ(b->ApplyTransformation(*move), 0);
    EXPECT_EQ(TableSize(), 2u);
    EXPECT_NE(b->GetLocalCoordinateSystem(), first);

    // An identity leaves a placed reference as it is.
    EXPECT_EQ(a->ApplyTransformation(*identity), 0);
    EXPECT_EQ(a->GetLocalCoordinateSystem(), first);

    // A placed reference gets a transformed copy; the system it had is left alone.
    KvTransformation3d* shared = first->GetTransformation();
    // The new system combines both moves, (1, 2, 3) and (1, 2, 3), into (2, 4, 6). The table now
    // has three entries, as the first system stays listed although this reference no longer uses
    // it.
    ASSERT_EQ(a->ApplyTransformation(*move), 0);
    KvCoordinateSystem* second = a->GetLocalCoordinateSystem();
    EXPECT_NE(second, first);
    EXPECT_EQ(TableSize(), 3u);
    // The old system keeps both its transformation object and its position, so anything else
    // placed by it does not move.
    EXPECT_EQ(first->GetTransformation(), shared);
    EXPECT_EQ(CompositeOrigin(*first), (KvgVector3d{1, 2, 3}));
    EXPECT_EQ(CompositeOrigin(*second), (KvgVector3d{2, 4, 6}));
}

TEST_F(SessionCoordinateSystems, FindOrAddPoolsByIdentityThenByEquality) {
    KvgArrayOfHandle& table = GetStepSession().GetCoordinateSystems();
    KvHandleT<KvCoordinateSystem> a(new KvCoordinateSystem(Translation(1, 0, 0)));
    // The result is an index into the table, with -1 for a null system.
    EXPECT_EQ(GetStepSession().FindOrAddCoordinateSystem(nullptr, 1e-12), -1);
    EXPECT_EQ(GetStepSession().FindOrAddCoordinateSystem(a.Get(), 1e-12), 0);
    EXPECT_EQ(GetStepSession().FindOrAddCoordinateSystem(a.Get(), 1e-12), 0);
    EXPECT_EQ(table.GetCount(), 1u);
    // One reference is this test's handle and the other is the table's. The second lookup found
    // the same object and added nothing.
    EXPECT_EQ(a->GetReferenceCount(), 2u) << "one handle added";

    // Two systems are equal only when they share one name record: never for two distinct items.
    KvHandleT<KvCoordinateSystem> b(new KvCoordinateSystem(a->GetTransformation()));
    EXPECT_FALSE(KvCoordinateSystem::IsEqual(a.Get(), b.Get(), 1.0));
    EXPECT_TRUE(KvCoordinateSystem::IsEqual(a.Get(), a.Get(), 0.0));
    EXPECT_EQ(GetStepSession().FindOrAddCoordinateSystem(b.Get(), 1e-12), 1);
}

TEST(KvCoordinateSystem, ApplyTransformationComposesOrMultiplies) {
    const std::unique_ptr<KvCartesianTransformation3d> move(Translation(0, 0, 5));
    {
        // Its own cartesian transformation, held by nobody else: composed in place.
        KvHandleT<KvCoordinateSystem> s(new KvCoordinateSystem(Translation(1, 0, 0)));
        // The address is remembered to show that composing in place keeps the object and changes
        // only its value, from (1, 0, 0) to (1, 0, 5).
        KvTransformation3d* own = s->GetTransformation();
        ASSERT_EQ(s->ApplyTransformation(*move), 0);
        EXPECT_EQ(s->GetTransformation(), own);
        EXPECT_EQ(Origin(*own), (KvgVector3d{1, 0, 5}));
    }
    {
        // Shared: replaced by a new product, the shared one unchanged.
        KvHandleT<KvTransformation3d> shared(Translation(1, 0, 0));
        KvHandleT<KvCoordinateSystem> s(new KvCoordinateSystem(shared.Get()));
        ASSERT_EQ(s->ApplyTransformation(*move), 0);
        EXPECT_NE(s->GetTransformation(), shared.Get());
        EXPECT_EQ(Origin(*s->GetTransformation()), (KvgVector3d{1, 0, 5}));
        EXPECT_EQ(Origin(*shared), (KvgVector3d{1, 0, 0}));
    }
    {
        // General: the product is general too; the given one comes first.
        auto* scale = new KvGeneralTransformation3d;
        const double s3[3] = {2, 2, 2};
        scale->GetMatrixRef().ScaleAxes(s3);
        KvHandleT<KvCoordinateSystem> s(new KvCoordinateSystem(scale));
        ASSERT_EQ(s->ApplyTransformation(*move), 0);
        EXPECT_TRUE(s->GetTransformation()->IsKindOf(KvGeneralTransformation3d::kClassId));
        // The zero point is first moved to (0, 0, 5) and then doubled to (0, 0, 10). In the other
        // order the scale would leave zero where it is and the result would be (0, 0, 5).
        EXPECT_EQ(Origin(*s->GetTransformation()), (KvgVector3d{0, 0, 10}));
    }
    {
        // None: a copy of the given one; an identity changes nothing.
        KvHandleT<KvCoordinateSystem> s(new KvCoordinateSystem);
        const KvCartesianTransformation3d identity;
        ASSERT_EQ(s->ApplyTransformation(identity), 0);
        // Applying an identity to a system without a transformation does not create one, so
        // callers can still meet a null pointer after a successful call.
        EXPECT_EQ(s->GetTransformation(), nullptr);
        ASSERT_EQ(s->ApplyTransformation(*move), 0);
        ASSERT_NE(s->GetTransformation(), nullptr);
        // The caller's transformation is copied, which lets the unique_ptr above delete it
        // independently of the system.
        EXPECT_NE(s->GetTransformation(), move.get());
        EXPECT_EQ(Origin(*s->GetTransformation()), (KvgVector3d{0, 0, 5}));
    }
}

TEST(KvCoordinateSystem, CompositeFollowsTheLocalSystems) {
    KvHandleT<KvCoordinateSystem> parent(new KvCoordinateSystem(Translation(10, 0, 0)));
    KvHandleT<KvCoordinateSystem> child(new KvCoordinateSystem(Translation(0, 1, 0)));
    KvHandleT<KvCoordinateSystem> bare(new KvCoordinateSystem);
    // The parent's move is added to the child's: (0, 1, 0) and (10, 0, 0) give (10, 1, 0). The
    // bare system below has no transformation of its own and passes that result on unchanged.
    child->SetLocalCoordinateSystem(parent.Get());
    EXPECT_EQ(CompositeOrigin(*child), (KvgVector3d{10, 1, 0}));
    bare->SetLocalCoordinateSystem(child.Get());
    EXPECT_EQ(CompositeOrigin(*bare), (KvgVector3d{10, 1, 0}));
    // The temporary system is gone after this statement, so the composite must not depend on it.
    // With nothing to combine, the result is a trivial cartesian transformation and not null.
    std::unique_ptr<KvTransformation3d> none(KvCoordinateSystem().GetCompositeTransformation());
    ASSERT_TRUE(none->IsKindOf(KvCartesianTransformation3d::kClassId));
    EXPECT_TRUE(static_cast<KvCartesianTransformation3d&>(*none).IsTrivial());

    // A chain that comes back to itself ends where it repeats.
    parent->SetLocalCoordinateSystem(child.Get());
    EXPECT_EQ(CompositeOrigin(*child), (KvgVector3d{10, 1, 0}));
    child->SetLocalCoordinateSystem(child.Get());
    EXPECT_EQ(CompositeOrigin(*child), (KvgVector3d{0, 1, 0}));
    // Both links are cleared so that the systems no longer refer to themselves or each other when
    // the handles go.
    child->SetLocalCoordinateSystem(nullptr);
    parent->SetLocalCoordinateSystem(nullptr);
}

TEST(KvStepEntityReference, TargetsRecordTheirFathers) {
    KvHandleT<KvProductOccurence> target(new KvProductOccurence);
    KvHandleT<KvProductOccurence> context(new KvProductOccurence);
    KvHandleT<KvProductOccurence> father(new KvProductOccurence);
    KvHandleT<KvStepExtendedEntityReference> reference(new KvStepExtendedEntityReference);

    // The argument order is extra target, target, father. The father is recorded on both targets,
    // not on the reference.
    reference->SetTargets(context.Get(), target.Get(), father.Get());
    EXPECT_EQ(reference->GetTarget(), target.Get());
    EXPECT_EQ(reference->GetExtraTarget(), context.Get());
    ASSERT_NE(GetCyclicReferenceFathers(target.Get()), nullptr);
    EXPECT_EQ(GetCyclicReferenceFathers(target.Get())->Find(father.Get()), 0);
    ASSERT_NE(GetCyclicReferenceFathers(context.Get()), nullptr);

    // A copy shares both targets.
    KvHandleT<KvStepExtendedEntityReference> copy(new KvStepExtendedEntityReference(*reference));
    EXPECT_EQ(copy->GetTarget(), target.Get());
    EXPECT_EQ(copy->GetExtraTarget(), context.Get());
    // Copying the reference did not register the father again. This call does, and since the
    // father is already listed its counter goes from 1 to 2 instead of a second entry appearing.
    EXPECT_EQ(copy->AddFatherToTargets(father.Get(), true), 0);
    EXPECT_EQ(GetCyclicReferenceFathers(target.Get())->GetCounter(0), 2u);
    EXPECT_EQ(copy->RemoveFatherFromTargets(father.Get(), true), 0);
    EXPECT_EQ(GetCyclicReferenceFathers(target.Get())->GetCounter(0), 1u);

    // Clearing the targets unregisters the father from both.
    reference->SetTargets(nullptr, nullptr, father.Get());
    EXPECT_EQ(reference->GetTarget(), nullptr);
    EXPECT_EQ(reference->GetExtraTarget(), nullptr);
    EXPECT_EQ(GetCyclicReferenceFathers(target.Get()), nullptr);
    EXPECT_EQ(GetCyclicReferenceFathers(context.Get()), nullptr);
    // Without a target the two calls differ: removing has nothing to undo and succeeds, while
    // adding has nowhere to record the father and fails.
    EXPECT_EQ(reference->RemoveFatherFromTargets(father.Get(), true), 0) << "no target";
    EXPECT_EQ(reference->AddFatherToTargets(father.Get(), true), -1) << "no target";

    // A plain reference has no extra target; a target that takes no fathers answers -1.
    KvHandleT<KvStepEntityReference> plain(new KvStepEntityReference);
    KvHandleT<KvStepEntityReference> notReferenceable(new KvStepEntityReference);
    // The plain reference ignores the context argument, so no father is recorded there. Its target
    // cannot hold fathers either, and SetTargets still completes.
    plain->SetTargets(context.Get(), notReferenceable.Get(), father.Get());
    EXPECT_EQ(plain->GetExtraTarget(), nullptr);
    EXPECT_EQ(GetCyclicReferenceFathers(context.Get()), nullptr);
    EXPECT_EQ(GetCyclicReferenceFathers(notReferenceable.Get()), nullptr);
    EXPECT_EQ(plain->AddFatherToTargets(father.Get(), false), -1);
    EXPECT_EQ(plain->IdleOperation(father.Get()), 0);
    EXPECT_TRUE(copy->IsKindOf(KvStepEntityReference::kClassId));
    EXPECT_FALSE(plain->IsKindOf(KvStepExtendedEntityReference::kClassId));
    // The copy still holds both targets, so they are released explicitly before the test ends.
    copy->SetTargets(nullptr, nullptr, father.Get());
}

TEST(KvReferenceOnTopoItem, NewOneDesignatesAnyItem) {
    const KvReferenceOnTopoItem r;
    // These are the values of a default constructed reference: a general topology kind, no indices
    // and no body.
    EXPECT_EQ(r.GetTopologyKind(), 1000001);
    EXPECT_TRUE(r.GetIndices().IsEmpty());
    EXPECT_EQ(r.GetBody(), nullptr);
    EXPECT_EQ(r.GetPRCType(), 206u);
    EXPECT_TRUE(r.IsKindOf(1000041));
    EXPECT_EQ(TopologyKindOfPRCType(149), 1000009);
    EXPECT_EQ(TopologyKindOfPRCType(157), 1000019);
    // Types without a topology kind give -1, so the result has to be checked before it is used as
    // a class id.
    EXPECT_EQ(TopologyKindOfPRCType(142), -1);
    EXPECT_EQ(TopologyKindOfPRCType(152), -1);
}

} // namespace
