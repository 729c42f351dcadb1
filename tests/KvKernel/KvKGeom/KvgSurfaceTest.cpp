// The surface base: the chain rule of placement and mappings against Open CASCADE's torus, the base answers, and
// the generic projection, inversion scoring, closure and domain algorithms on small stub surfaces.
#include "KvKernel/KvKGeom/KvgSurface.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgParamFactory.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "support/TestTorusSurface.h"

#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

void ExpectClose(const KvgVector3d& got, const KvgVector3d& want, double relative, const char* what) {
    const double scale = std::max(1.0, want.Length());
    EXPECT_LE((got - want).Length(), relative * scale)
        << what << ": got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x << ", " << want.y
        << ", " << want.z << ")";
}

// Own u = -2 t + 3 and own v = 0.5 t - 1 of the user parameter that drives each.
const KvgParam1d kOwnUMapping(KvgInterval(-20.0, 20.0), -2.0, 3.0);
const KvgParam1d kOwnVMapping(KvgInterval(-20.0, 20.0), 0.5, -1.0);

// Seeded frames with scale (2, 2, 2) or the mirror (2, 2, -2), the swap clear or set: derivatives of orders 0 to 2
// equal Open CASCADE's torus derivatives at the own parameters with the mappings and the placement applied by
// hand, and the normal is the unit cross product of the user derivatives.
TEST(KvgSurfaceTest, ChainRuleMatchesTheLibraryTorusUnderPlacementsAndMappings) {
    std::mt19937 rng(8101);
    std::uniform_real_distribution<double> coord(-10.0, 10.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> param(-4.0, 4.0);
    const Handle(Geom_ToroidalSurface) oracle = new Geom_ToroidalSurface(gp_Ax3(), 1.0, 0.3);
    const double a1 = kOwnUMapping.GetA();
    const double a2 = kOwnVMapping.GetA();
    for (int row = 0; row < 8; ++row) {
        const bool mirror = row % 2 == 1;
        const bool swap = (row / 2) % 2 == 1;
        SCOPED_TRACE(testing::Message() << "row " << row << (mirror ? " mirror" : "") << (swap ? " swap" : ""));
        const gp_Ax2 frame(gp_Pnt(coord(rng), coord(rng), coord(rng)), gp_Dir(unit(rng), unit(rng), unit(rng) + 2.5),
                           gp_Dir(unit(rng) + 2.5, unit(rng), unit(rng)));
        const KvgVector3d scale{2.0, 2.0, mirror ? -2.0 : 2.0};
        const KvgVector3d x = V(frame.XDirection().XYZ());
        const KvgVector3d y = V(frame.YDirection().XYZ());
        const KvgVector3d z = V(frame.Direction().XYZ());
        const KvgVector3d o = V(frame.Location().XYZ());
        const auto place = [&](const gp_Vec& v) {
            return (scale.x * v.X()) * x + (scale.y * v.Y()) * y + (scale.z * v.Z()) * z;
        };

        TestTorusSurface torus(1.0, 0.3);
        ASSERT_EQ(torus.GetParam2d().SetParams(kOwnUMapping, kOwnVMapping), kKvOk);
        if (swap) {
            ASSERT_EQ(torus.SwapUV(), kKvOk);
        }
        ASSERT_EQ(torus.SetTransform(KvgTransform(o, x, y, &scale)), kKvOk);

        for (int k = 0; k < 6; ++k) {
            const KvgVector2d uv{param(rng), param(rng)};
            // The user parameter that drives each own direction.
            const double su = a1 * (swap ? uv.y : uv.x) + kOwnUMapping.GetB();
            const double sv = a2 * (swap ? uv.x : uv.y) + kOwnVMapping.GetB();
            gp_Pnt p;
            gp_Vec du, dv, duu, dvv, duv;
            oracle->D2(su, sv, p, du, dv, duu, dvv, duv);
            // want[i][j]: order i in user u and j in user v.
            KvgVector3d want[3][3];
            want[0][0] = o + place(gp_Vec(p.XYZ()));
            const auto own = [&](int i, int j) -> gp_Vec {
                // i own-u and j own-v derivative orders.
                if (i == 1 && j == 0)
                    return du;
                if (i == 0 && j == 1)
                    return dv;
                if (i == 2 && j == 0)
                    return duu;
                if (i == 0 && j == 2)
                    return dvv;
                return duv;
            };
            for (int i = 0; i <= 2; ++i)
                for (int j = 0; j <= 2 - i; ++j) {
                    if (i == 0 && j == 0)
                        continue;
                    const int ou = swap ? j : i;
                    const int ov = swap ? i : j;
                    want[i][j] = (std::pow(a1, ou) * std::pow(a2, ov)) * place(own(ou, ov));
                }
            KvgVector3d got[9];
            ASSERT_EQ(torus.EvaluateDerivatives(uv, 2, 1e-9, false, got), kKvOk);
            for (int i = 0; i <= 2; ++i)
                for (int j = 0; j <= 2 - i; ++j)
                    ExpectClose(got[i * 3 + j], want[i][j], 1e-12, "derivative");
            KvgVector3d point;
            ASSERT_EQ(torus.Evaluate(uv, point), kKvOk);
            ExpectClose(point, want[0][0], 1e-12, "point");

            KvgVector3d normal;
            ASSERT_EQ(torus.EvaluateNormal(uv, 1e-9, false, normal), kKvOk);
            KvgVector3d cross = want[1][0].Cross(want[0][1]);
            ASSERT_TRUE(cross.Normalize());
            ExpectClose(normal, cross, 1e-12, "normal");
        }
    }
}

// A surface with no local primitives at all.
class BareSurface : public KvgSurface {
public:
    BareSurface() = default;
    KvStatus Clone(KvgSurface** out) const override {
        *out = new BareSurface(*this);
        return kKvOk;
    }
};

// The identity frame stores no placement; the base answers 22 for a missing evaluator and leaves the point
// cleared; the swap turns the own v-derivative into the user u-derivative and negates the normal; a reversed
// direction reverses the normal.
TEST(KvgSurfaceTest, BaseAnswersOfPlacementEvaluationAndOrientation) {
    KvgPlane identity({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_FALSE(identity.HasTransform());
    EXPECT_EQ(&identity.GetTransform(), &KvgTransform::SurfaceIdentity());
    KvgPlane lifted({0, 0, 1e-300}, {1, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(lifted.HasTransform());
    EXPECT_EQ(lifted.SetTransform(KvgTransform()), kKvOk);
    EXPECT_FALSE(lifted.HasTransform());

    BareSurface bare;
    KvgVector3d point{7, 7, 7};
    EXPECT_EQ(bare.EvaluateDerivatives({0.5, 0.5}, 0, 1e-9, false, &point), kKvUndefinedFct);
    EXPECT_EQ(point, (KvgVector3d{0, 0, 0}));
    KvgVector3d normal;
    EXPECT_EQ(bare.EvaluateNormal({0.5, 0.5}, 1e-9, false, normal), kKvUndefinedFct);
    bool straightU = true, straightV = true;
    EXPECT_EQ(bare.GetStraightDirections(straightU, straightV), kKvOk);
    EXPECT_FALSE(straightU || straightV);

    TestTorusSurface plain(1.0, 0.3);
    ASSERT_EQ(plain.GetParam2d().SetParams(kOwnUMapping, kOwnVMapping), kKvOk);
    KvgSurface* made = nullptr;
    ASSERT_EQ(plain.Clone(&made), kKvOk);
    std::unique_ptr<KvgSurface> swapped(made);
    ASSERT_EQ(swapped->SwapUV(), kKvOk);
    // The same own point: the swapped surface takes the user pair the other way round.
    const KvgVector2d uv{0.4, -1.3};
    KvgVector3d d[4], e[4];
    ASSERT_EQ(plain.EvaluateDerivatives(uv, 1, 1e-9, false, d), kKvOk);
    ASSERT_EQ(swapped->EvaluateDerivatives({uv.y, uv.x}, 1, 1e-9, false, e), kKvOk);
    ExpectClose(e[0], d[0], 1e-15, "point");
    ExpectClose(e[2], d[1], 1e-15, "user u-derivative of the swapped surface");
    KvgVector3d local[4];
    const KvgVector2d own{-2.0 * uv.x + 3.0, 0.5 * uv.y - 1.0};
    ASSERT_EQ(plain.EvaluateLocalDerivatives(own, 1, 1, KvgLocalEvaluation(), 1e-9, local), kKvOk);
    ExpectClose(e[2], 0.5 * local[1], 1e-15, "a_v times the own v-derivative");
    KvgVector3d n1, n2;
    ASSERT_EQ(plain.EvaluateNormal(uv, 1e-9, false, n1), kKvOk);
    ASSERT_EQ(swapped->EvaluateNormal({uv.y, uv.x}, 1e-9, false, n2), kKvOk);
    ExpectClose(n2, -n1, 1e-15, "swapped normal");

    KvgPlane plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(plane.EvaluateNormal({1, 2}, 1e-9, false, n1), kKvOk);
    EXPECT_EQ(n1, (KvgVector3d{0, 0, 1}));
    ASSERT_EQ(plane.ReverseDirection(true), kKvOk);
    ASSERT_EQ(plane.EvaluateNormal({1, 2}, 1e-9, false, n1), kKvOk);
    EXPECT_EQ(n1, (KvgVector3d{0, 0, -1}));
}

// Iso curves of a torus placed and mapped: across the seam of a periodic v range the circle's periodic mapping
// follows the surface's; along a plain u range the circle is cut to it. Each passes through the surface's points.
TEST(KvgSurfaceTest, IsoCurvesFollowTheSurfaceAcrossItsSeam) {
    TestTorusSurface torus(1.0, 0.3);
    ASSERT_EQ(torus.GetParam2d().SetParams(KvgParam1d({0.5, 2.5}, 1.0, 0.0),
                                           KvgPeriodicParam1d(KvgInterval(-1.0, 1.0), 0.0, 2 * M_PI)),
              kKvOk);
    const KvgVector3d scale{2, 2, 2};
    ASSERT_EQ(torus.SetTransform(KvgTransform({1, 2, 3}, {0, 1, 0}, {0, 0, 1}, &scale)), kKvOk);
    for (bool inU : {true, false}) {
        KvgCurve* made = nullptr;
        ASSERT_EQ(torus.GetIsoCurve(inU ? 0.7 : 0.4, 1e-9, inU, &made), kKvOk) << inU;
        const std::unique_ptr<KvgCurve> curve(made);
        for (double t : inU ? std::vector<double>{-0.9, 0.0, 0.9} : std::vector<double>{0.6, 1.5, 2.4}) {
            KvgVector3d onCurve, onSurface;
            ASSERT_EQ(curve->Evaluate(t, 1e-9, false, onCurve), kKvOk);
            ASSERT_EQ(torus.Evaluate(inU ? KvgVector2d{0.7, t} : KvgVector2d{t, 0.4}, onSurface), kKvOk);
            EXPECT_LE((onCurve - onSurface).Length(), 1e-12) << inU << " " << t;
        }
    }
}

// A holder makes a shared surface its own by a copy before changing it; an object it holds alone stays.
TEST(KvgSurfaceTest, GeometryHandleMakesItsObjectUnique) {
    KvgGeometryHandle empty;
    EXPECT_EQ(empty.MakeUnique(), nullptr);

    KvgPlane* plane = new KvgPlane({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
    KvgGeometryHandle holder;
    holder.object = KvHandleT<KvgGeometry>(plane);
    {
        const KvHandleT<KvgGeometry> other(holder.object);
        KvgGeometry* own = holder.MakeUnique();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, plane);
        EXPECT_TRUE(own->IsKindOf(KvgPlane::kClassId));
        EXPECT_EQ(own->GetReferenceCount(), 1u);
        EXPECT_EQ(plane->GetReferenceCount(), 1u);
        EXPECT_FALSE(holder.shared);
        EXPECT_EQ(static_cast<KvgSurface*>(own)->GetTransform().GetOrigin(), (KvgVector3d{1, 2, 3}));
    }
    KvgGeometry* alone = holder.object.Get();
    holder.shared = true;
    EXPECT_EQ(holder.MakeUnique(), alone);
    EXPECT_FALSE(holder.shared);
}

// A direction read for a surface that follows another takes the kind and period of the source's own mapping of
// that direction, with the read coefficients and interval.
TEST(KvgSurfaceTest, ReadMappingFollowsTheSourceSurface) {
    TestTorusSurface source(1.0, 0.3);
    ASSERT_EQ(source.GetParam2d().SetParams(KvgPeriodicParam1d(KvgInterval(0.0, 2 * M_PI), 0.0, 2 * M_PI),
                                            KvgParam1d({-1, 1}, 3.0, 0.0)),
              kKvOk);
    ASSERT_EQ(source.SwapUV(), kKvOk); // not honoured: the mappings are taken as stored
    const KvgParam1d read({0, 3}, 0.5, 0.25);
    for (bool u : {true, false}) {
        KvgParam1d* made = nullptr;
        ASSERT_EQ(MakeSurfaceParam1d(read, 14411, nullptr, 0.0, &source, u, &made), kKvOk);
        const std::unique_ptr<KvgParam1d> out(made);
        ASSERT_NE(made, nullptr);
        const KvgParam1d* own = u ? source.GetParam2d().GetUParam(false) : source.GetParam2d().GetVParam(false);
        EXPECT_EQ(made->GetClassId(), own->GetClassId());
        EXPECT_EQ(made->GetA(), 0.5);
        EXPECT_EQ(made->GetB(), 0.25);
        EXPECT_EQ(made->GetInterval().min, 0.0);
        EXPECT_EQ(made->GetInterval().max, 3.0);
        if (made->IsPeriodic()) {
            EXPECT_EQ(static_cast<const KvgPeriodicParam1d*>(made)->GetOwnPeriod(), 2 * M_PI);
        }
    }
    // A periodic source refuses a read interval longer than its period.
    KvgParam1d* made = nullptr;
    const bool periodicU = source.GetParam2d().GetUParam(false)->IsPeriodic();
    EXPECT_EQ(MakeSurfaceParam1d(KvgParam1d({0, 30}, 1.0, 0.0), 14411, nullptr, 0.0, &source, periodicU, &made),
              kKvSevere);
    EXPECT_EQ(made, nullptr);
}

} // namespace
