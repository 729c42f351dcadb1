#include "KvKernel/KvKGeom/KvgParam2d.h"
#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgParamFactory.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kTwoPi = 2.0 * M_PI;

// U: periodic over [0, 2 pi] with a = 2, b = 1; V: plain over [-1, 3] with a = -0.5, b = 4.
KvgParam2d MakeSurfaceMapping() {
    KvgPeriodicParam1d u({0, 1}, 0, 4 * M_PI);
    u.SetCoefficients(2.0, 1.0);
    EXPECT_EQ(u.SetInterval({0, kTwoPi}), kKvOk);
    const KvgParam1d v({-1, 3}, -0.5, 4.0);
    KvgParam2d p;
    EXPECT_EQ(p.SetParams(u, v), kKvOk);
    return p;
}

void ExpectBox(const KvgBox2d& b, double u0, double v0, double u1, double v1, double tol = 0) {
    EXPECT_NEAR(b.uMin, u0, tol);
    EXPECT_NEAR(b.vMin, v0, tol);
    EXPECT_NEAR(b.uMax, u1, tol);
    EXPECT_NEAR(b.vMax, v1, tol);
}

TEST(KvgParam2d, DefaultCopyAndDomain) {
    KvgParam2d empty;
    EXPECT_EQ(empty.GetClassId(), 14400u);
    EXPECT_TRUE(empty.IsKindOf(14400));
    EXPECT_FALSE(empty.IsKindOf(14410));
    EXPECT_EQ(empty.GetUParam(false), nullptr);
    ExpectBox(empty.GetDomain(), 1, 0, -1, 0);
    KvgVector2d c;
    EXPECT_EQ(empty.GetCoefficients(c, false), kKvSevere);
    EXPECT_EQ(empty.SetAngleUnit(180.0), kKvNullPointer);
    EXPECT_EQ(empty.MapUV({1, 2}, true), (KvgVector2d{1, 2})); // missing mappings leave the coordinates

    KvgParam2d p = MakeSurfaceMapping();
    ExpectBox(p.GetDomain(), 0, -1, kTwoPi, 3);
    const KvgParam2d copy(p);
    ASSERT_NE(copy.GetUParam(false), p.GetUParam(false)); // cloned, not shared
    EXPECT_EQ(copy.GetUParam(false)->GetClassId(), 14411u);
    EXPECT_EQ(copy.GetVParam(false)->GetA(), -0.5);
    ExpectBox(copy.GetDomain(), 0, -1, kTwoPi, 3);
}

TEST(KvgParam2d, SwappedMapAndUnmap) {
    KvgParam2d p = MakeSurfaceMapping();
    ASSERT_EQ(p.SwapUV(), kKvOk);
    // Now user u is mapped by the plain mapping, user v by the periodic one, and own u is the image of user v.
    const KvgVector2d user{2.0, 1.5};
    const KvgVector2d own = p.MapUV(user, true);
    EXPECT_DOUBLE_EQ(own.x, p.GetVParam(false)->MapParameter(user.y));
    EXPECT_DOUBLE_EQ(own.y, p.GetUParam(false)->MapParameter(user.x));
    const KvgVector2d back = p.UnmapUV(own, true);
    EXPECT_NEAR(back.x, user.x, 1e-14);
    EXPECT_NEAR(back.y, user.y, 1e-14);
    // The tolerance pair follows the exchange.
    KvgVector2d tol{1e-6, 2e-6};
    p.UnmapUV(own, true, &user, &tol);
    EXPECT_EQ(tol, (KvgVector2d{2e-6, 1e-6}));

    KvgVector2d coefficients;
    ASSERT_EQ(p.GetCoefficients(coefficients, true), kKvOk);
    EXPECT_EQ(coefficients, (KvgVector2d{2.0, -0.5}));
    EXPECT_TRUE(p.IsReversed(false)); // own v is the plain mapping, a < 0
    EXPECT_FALSE(p.IsReversed(true));
    EXPECT_EQ(p.GetUParam(true), p.GetVParam(false));

    // Reversing the own u direction turns the periodic mapping.
    ASSERT_EQ(p.ReverseDirection(true), kKvOk);
    EXPECT_EQ(p.GetVParam(false)->GetA(), -2.0);
}

TEST(KvgParam2d, SwapTwiceRestores) {
    KvgParam2d p = MakeSurfaceMapping();
    const KvgParam1d* u = p.GetUParam(false);
    const KvgParam1d* v = p.GetVParam(false);
    EXPECT_EQ(p.SwapUV(), kKvOk);
    EXPECT_TRUE(p.IsSwapped());
    ExpectBox(p.GetDomain(), -1, 0, 3, kTwoPi);
    EXPECT_EQ(p.SwapUV(), kKvOk);
    EXPECT_FALSE(p.IsSwapped());
    EXPECT_EQ(p.GetUParam(false), u);
    EXPECT_EQ(p.GetVParam(false), v);
    ExpectBox(p.GetDomain(), 0, -1, kTwoPi, 3);
}

TEST(KvgParam2d, ClampUV) {
    const KvgParam2d p = MakeSurfaceMapping();
    EXPECT_EQ(p.ClampUV({-1, 5}, false), (KvgVector2d{0, 3}));
    const KvgVector2d wrapped = p.ClampUV({kTwoPi + 1, 5}, true);
    EXPECT_NEAR(wrapped.x, 1.0, 1e-14);
    EXPECT_EQ(wrapped.y, 3.0);
}

TEST(KvgParam2d, SplitDomainAcrossTheSeam) {
    const KvgPeriodicParam1d u({0, kTwoPi}, 0, kTwoPi);
    const KvgParam1d v({0, 1}, 1.0, 0.0);
    KvgParam2d p;
    EXPECT_EQ(p.SetParams(u, v), kKvOk);
    KvgArrayOfBox2d boxes;
    KvgArrayOfByte directions;
    ASSERT_EQ(p.SplitDomain(KvgBox2d(3, 0.25, 7, 0.75), boxes, true, &directions), kKvOk);
    ASSERT_EQ(boxes.GetCount(), 2u);
    ExpectBox(boxes[0], 3, 0.25, kTwoPi, 0.75, 1e-15);
    ExpectBox(boxes[1], 0, 0.25, 7 - kTwoPi, 0.75, 1e-15);
    ASSERT_EQ(directions.GetCount(), 1u);
    EXPECT_EQ(directions[0], 1);

    // Swapped and honoured: the box is taken in user order and the spans come out in own order.
    EXPECT_EQ(p.SwapUV(), kKvOk);
    KvgArrayOfBox2d swapped;
    KvgArrayOfByte dirs;
    ASSERT_EQ(p.SplitDomain(KvgBox2d(0.25, 3, 0.75, 7), swapped, true, &dirs), kKvOk);
    ASSERT_EQ(swapped.GetCount(), 2u);
    ExpectBox(swapped[1], 0, 0.25, 7 - kTwoPi, 0.75, 1e-15);
    EXPECT_EQ(dirs[0], 1);

    KvgArrayOfBox2d none;
    EXPECT_EQ(p.SplitDomain(KvgBox2d(0.25, 0, 0.75, 7), none, true), kKvInvalidInput); // longer than a period
}

TEST(KvgParam2d, AllOrNothingChanges) {
    KvgParam2d p = MakeSurfaceMapping();
    // A u range longer than a period: refused, nothing changes.
    EXPECT_EQ(p.SetDomain(KvgBox2d(0, 0, 7, 1)), kKvSevere);
    ExpectBox(p.GetDomain(), 0, -1, kTwoPi, 3);
    EXPECT_EQ(p.GetUParam(false)->GetInterval().max, kTwoPi);
    EXPECT_EQ(p.GetVParam(false)->GetInterval().min, -1.0);

    ASSERT_EQ(p.SetDomain(KvgBox2d(1, -5, 2, 5)), kKvOk);
    ExpectBox(p.GetDomain(), 1, -5, 2, 5);
    EXPECT_EQ(p.GetVParam(false)->GetInterval().max, 5.0);
    const double r = static_cast<const KvgPeriodicParam1d*>(p.GetUParam(false))->GetReferenceStart();
    EXPECT_EQ(r, 3.0); // 2 * 1 + 1

    // The plain V mapping refuses a range outside its interval: U, changed first, is put back.
    EXPECT_EQ(p.RestrictDomain(KvgBox2d(1.5, -6, 2, 0)), kKvSevere);
    EXPECT_EQ(p.GetUParam(false)->GetInterval().min, 1.0);
    ExpectBox(p.GetDomain(), 1, -5, 2, 5);
    ASSERT_EQ(p.RestrictDomain(KvgBox2d(1.5, -4, 2, 0)), kKvOk);
    ExpectBox(p.GetDomain(), 1.5, -4, 2, 0);

    // Reparameterize keeps the surface: own values at the ends stay.
    const KvgVector2d ownLow = p.MapUV({1.5, -4}, false);
    EXPECT_EQ(p.Reparameterize(KvgBox2d(0, 0, 0, 1)), kKvSevere); // an empty u range
    ExpectBox(p.GetDomain(), 1.5, -4, 2, 0);
    ASSERT_EQ(p.Reparameterize(KvgBox2d(0, 0, 1, 1)), kKvOk);
    const KvgVector2d ownNow = p.MapUV({0, 0}, false);
    EXPECT_NEAR(ownNow.x, ownLow.x, 1e-14);
    EXPECT_NEAR(ownNow.y, ownLow.y, 1e-14);
}

TEST(KvgParam2d, SetAngleUnit) {
    const KvgAngleRadParam1d u({0, kTwoPi});
    const KvgParam1d v({0, 1}, 1, 0);
    KvgParam2d p;
    EXPECT_EQ(p.SetParams(u, v), kKvOk);
    KvgVector2d f;
    ASSERT_EQ(p.SetAngleUnit(180.0, &f), kKvOk);
    EXPECT_DOUBLE_EQ(f.x, 180.0 / M_PI);
    EXPECT_EQ(f.y, 1.0);
    EXPECT_DOUBLE_EQ(p.GetDomain().uMax, 360.0);
    EXPECT_EQ(p.GetDomain().vMax, 1.0);
}

TEST(KvgParamFactory, MakeSurfaceParam) {
    const KvgParam1d read({0.5, 1.5}, 2.0, -1.0);
    KvgParam1d* out = nullptr;
    ASSERT_EQ(MakeSurfaceParam1d(read, 14414, nullptr, 0.0, nullptr, true, &out), kKvOk);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetClassId(), 14414u);
    EXPECT_EQ(out->GetA(), 2.0);
    EXPECT_EQ(out->GetB(), -1.0);
    EXPECT_EQ(out->GetInterval().min, 0.5);
    EXPECT_EQ(out->GetInterval().max, 1.5);
    EXPECT_EQ(static_cast<KvgPeriodicParam1d*>(out)->GetPeriodStart(), 0.0);
    delete out;

    ASSERT_EQ(MakeSurfaceParam1d(read, 14413, nullptr, -90.0, nullptr, false, &out), kKvOk);
    EXPECT_EQ(static_cast<KvgPeriodicParam1d*>(out)->GetPeriodStart(), -90.0);
    delete out;
    ASSERT_EQ(MakeSurfaceParam1d(read, 14410, nullptr, 0.0, nullptr, true, &out), kKvOk);
    EXPECT_EQ(out, nullptr); // the caller keeps the read mapping
    EXPECT_EQ(MakeSurfaceParam1d(read, 14411, nullptr, 0.0, nullptr, true, &out), kKvSevere);
    EXPECT_EQ(MakeSurfaceParam1d(KvgParam1d({0, 1}, 0.0, 1.0), 14414, nullptr, 0.0, nullptr, true, &out), kKvSevere);
    EXPECT_EQ(MakeSurfaceParam1d(KvgAngleRadParam1d({0, 1}), 14414, nullptr, 0.0, nullptr, true, &out), kKvSevere);

    // A sphere-like surface mapping with the swap flag read: the own u direction (V) becomes radians from 0,
    // the own v direction (U) radians from -pi/2.
    KvgParam2d p;
    EXPECT_EQ(p.SetParams(KvgParam1d({-1, 1}, 1, 0), KvgParam1d({0, 3}, 1, 0)), kKvOk);
    EXPECT_EQ(p.SwapUV(), kKvOk);
    // After the swap V holds the [-1, 1] mapping and U the [0, 3] one.
    ASSERT_EQ(MakeSurfaceParam2d(p, 14414, nullptr, 0.0, 14414, nullptr, -M_PI / 2, nullptr), kKvOk);
    const auto* ownU = static_cast<const KvgPeriodicParam1d*>(p.GetVParam(false));
    const auto* ownV = static_cast<const KvgPeriodicParam1d*>(p.GetUParam(false));
    ASSERT_EQ(ownU->GetClassId(), 14414u);
    ASSERT_EQ(ownV->GetClassId(), 14414u);
    EXPECT_EQ(ownU->GetPeriodStart(), 0.0);
    EXPECT_EQ(ownU->GetInterval().min, -1.0);
    EXPECT_EQ(ownV->GetPeriodStart(), -M_PI / 2);
    EXPECT_EQ(ownV->GetInterval().max, 3.0);
    // A refusal in the second direction replaces nothing.
    KvgParam2d q;
    EXPECT_EQ(q.SetParams(KvgParam1d({0, 1}, 1, 0), KvgParam1d({0, 1}, 1, 0)), kKvOk);
    EXPECT_EQ(MakeSurfaceParam2d(q, 14414, nullptr, 0.0, 99, nullptr, 0.0, nullptr), kKvSevere);
    EXPECT_EQ(q.GetUParam(false)->GetClassId(), 14410u);
}

} // namespace
