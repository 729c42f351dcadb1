// The curve base and the line against Open CASCADE: seeded random tables of circles and lines under placements
// with uniform scale and mirrors, with plain and periodic mappings.
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "support/TestCircleCurve.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomLProp_CLProps.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}
KvgVector3d V(const gp_Pnt& p) {
    return V(p.XYZ());
}
KvgVector3d V(const gp_Vec& p) {
    return V(p.XYZ());
}

// Relative closeness: the tolerance times (1 + the largest coordinate of the expected value).
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what) {
    // One scale serves all three coordinates, so a coordinate near zero is still allowed the
    // rounding error of the large ones beside it. The added 1 turns the check into an absolute one
    // near the origin: for b = (10, 0, 0) and a tolerance of 1e-12 each coordinate may differ by
    // 1.1e-11, for b = 0 by 1e-12.
    const double scale = 1.0 + std::max({std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
    EXPECT_NEAR(a.x, b.x, tol * scale) << what;
    EXPECT_NEAR(a.y, b.y, tol * scale) << what;
    EXPECT_NEAR(a.z, b.z, tol * scale) << what;
}

// The difference of two angles brought into (-pi, pi].
double AngleGap(double x, double y) {
    // fmod keeps the sign of x - y and stays inside (-2 pi, 2 pi), so a single turn added or taken
    // off is enough. For x = 0.1 and y = 2 pi - 0.1 the difference is about -6.08, and one turn
    // more gives 0.2.
    double d = std::fmod(x - y, 2.0 * M_PI);
    if (d > M_PI)
        d -= 2.0 * M_PI;
    if (d <= -M_PI)
        d += 2.0 * M_PI;
    // The sign is dropped, so the result lies in [0, pi] and can be compared directly with an
    // upper bound.
    return std::fabs(d);
}

// The order matters: MakeCircleTable casts i % 3 to this type and indexes its array of row names
// with the same number.
enum class Mapping { PlainFull, PlainArc, Periodic };

// One circle of the table: the kernel curve and the Open CASCADE circle it should be, whose parameter is the
// kernel's own parameter a t + b.
struct CircleRow {
    std::unique_ptr<TestCircleCurve> curve;
    Handle(Geom_Circle) oracle;
    // A negative a makes the user parameter run against the oracle's, which swaps the ends of the
    // range and flips the first derivative.
    double a = 1.0;
    double b = 0.0;
    double scale = 1.0;
    // The radius before the placement; in model space the circle has radius scale * radius.
    double radius = 1.0;
    Mapping mapping = Mapping::PlainFull;
    std::string name;

    // Takes a user parameter to the oracle's angle. The way back, (own - b) / a, is written out
    // where the table and the projection test need it.
    double Own(double t) const { return a * t + b; }
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    KvgInterval Range() const {
        KvgInterval r;
        EXPECT_EQ(curve->GetRange(r), kKvOk);
        return r;
    }
};

// The magnitude stays at 0.2 or more because the callers divide by it; the sign is drawn
// separately so that both directions of travel occur.
double Coefficient(std::mt19937& rng) {
    std::uniform_real_distribution<double> mag(0.2, 3.0);
    const double a = mag(rng);
    return std::uniform_int_distribution<int>(0, 1)(rng) ? a : -a;
}

// The fixed seed gives each circle test the same rows. The draws come from one generator in
// sequence, so adding or removing one changes the values of everything drawn after it.
std::vector<CircleRow> MakeCircleTable() {
    std::mt19937 rng(314159);
    std::uniform_real_distribution<double> coord(-10.0, 10.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<CircleRow> rows;
    for (int i = 0; i < 18; ++i) {
        CircleRow row;
        row.mapping = static_cast<Mapping>(i % 3);
        // The mapping changes with each row and the mirror after every three, so six rows cover
        // all combinations and the 18 rows repeat them three times. Row 4, for example, is a plain
        // arc (4 % 3 = 1) and mirrored (4 / 3 = 1).
        const bool mirror = (i / 3) % 2 == 1;
        row.radius = std::uniform_real_distribution<double>(0.5, 5.0)(rng);
        // Lifts the circle off its local plane z = 0. Without a height the mirror in that plane
        // would map the circle onto itself and the mirrored rows would test nothing more.
        const double height = unit(rng) * 2.0;
        row.scale = std::uniform_real_distribution<double>(0.3, 3.0)(rng);
        row.a = Coefficient(rng);
        row.b = unit(rng) * 2.0;

        // Own window and user interval.
        double ownStart = unit(rng);
        // A full turn unless the row is an arc; arcs stay below 5.5, short of 2 pi, so they never
        // close.
        double ownLength = 2.0 * M_PI;
        if (row.mapping == Mapping::PlainArc)
            ownLength = std::uniform_real_distribution<double>(0.5, 5.5)(rng);
        if (row.mapping == Mapping::Periodic)
            ownStart = 0.0; // the period window starts at 0; the reference window follows the interval
        row.curve = std::make_unique<TestCircleCurve>(row.radius, height, ownStart);
        // Solves a t + b = own for both ends of the window. With a = -2, b = 1 and a window from 0
        // to 2 pi this gives t0 = 0.5 and t1 = -2.64, so the ends must be sorted before they form
        // an interval.
        const double t0 = (ownStart - row.b) / row.a;
        const double t1 = (ownStart + ownLength - row.b) / row.a;
        const KvgInterval user(std::min(t0, t1), std::max(t0, t1));
        if (row.mapping == Mapping::Periodic) {
            KvgPeriodicParam1d periodic(KvgInterval(0.0, 2.0 * M_PI), 0.0, 2.0 * M_PI);
            periodic.SetCoefficients(row.a, row.b);
            const double start = coord(rng) * 0.3;
            // One period in user units is 2 pi / |a|, for example pi for a = -2. The start is
            // drawn independently of the own window, so the interval generally begins somewhere
            // inside a turn.
            EXPECT_EQ(periodic.SetInterval(KvgInterval(start, start + 2.0 * M_PI / std::fabs(row.a))), kKvOk);
            EXPECT_EQ(row.curve->SetParam1d(periodic), kKvOk);
        } else {
            EXPECT_EQ(row.curve->SetParam1d(KvgParam1d(user, row.a, row.b)), kKvOk);
        }

        const gp_Pnt o(coord(rng), coord(rng), coord(rng));
        const gp_Dir n(unit(rng), unit(rng), unit(rng) + 0.2);
        gp_Dir vx = gp_Dir(unit(rng) + 0.3, unit(rng), unit(rng));
        // gp_Ax2 keeps n as the main direction and makes vx perpendicular to it. The kernel
        // transform below must therefore read the axes back from the frame instead of using vx
        // itself.
        const gp_Ax2 frame(o, n, vx);
        // The mirror is a negative factor on the local z alone; the magnitudes stay equal, so the
        // circle remains a circle.
        const KvgVector3d s{row.scale, row.scale, mirror ? -row.scale : row.scale};
        EXPECT_EQ(row.curve->SetTransform(KvgTransform(V(frame.Location()), V(gp_Vec(frame.XDirection())),
                                                       V(gp_Vec(frame.YDirection())), &s)),
                  kKvOk);

        // The same circle built by Open CASCADE: local circle, then mirror, scale and placement as one gp_Trsf.
        row.oracle = new Geom_Circle(gp_Ax2(gp_Pnt(0.0, 0.0, height), gp::DZ(), gp::DX()), row.radius);
        gp_Trsf place;
        place.SetTransformation(gp_Ax3(frame));
        // SetTransformation gives the change from model coordinates to those of the frame. The
        // placement needs the opposite direction, from local to model, hence the inversion.
        place.Invert();
        gp_Trsf scale;
        scale.SetScale(gp::Origin(), row.scale);
        // The right-hand factor acts first, so the scale is applied about the local origin before
        // the placement. In the other order it would scale the position of the frame as well.
        gp_Trsf all = place.Multiplied(scale);
        if (mirror) {
            gp_Trsf m;
            // Reflects in the local plane z = 0, matching the negative z factor of the kernel
            // transform. x and y are untouched, so the angle on the circle keeps its meaning and a
            // + b t needs no correction for mirrored rows.
            m.SetMirror(gp_Ax2(gp::Origin(), gp::DZ()));
            all.Multiply(m);
        }
        row.oracle->Transform(all);
        static const char* kinds[] = {"plain full circle", "plain arc", "periodic"};
        row.name = std::string(kinds[i % 3]) + (mirror ? " mirrored" : "") + " row " + std::to_string(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Random model points around the circle, away from its axis.
std::vector<KvgVector3d> PointsAround(const CircleRow& row, std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    // Starting at 0.2 keeps the points off the axis, where all points of the circle are equally
    // near and no single foot exists.
    std::uniform_real_distribution<double> spread(0.2, 2.0);
    std::uniform_real_distribution<double> lift(-1.0, 1.0);
    // Position and radius are read after the oracle was transformed, so the points are laid out in
    // model space and in proportion to the placed circle.
    const gp_Ax2 pos = row.oracle->Position();
    const double r = row.oracle->Radius();
    std::vector<KvgVector3d> points;
    for (int i = 0; i < n; ++i) {
        const double th = angle(rng);
        const double rho = r * spread(rng);
        const gp_XYZ p = pos.Location().XYZ() +
                         rho * (std::cos(th) * pos.XDirection().XYZ() + std::sin(th) * pos.YDirection().XYZ()) +
                         (r * lift(rng)) * pos.Direction().XYZ();
        points.push_back(V(p));
    }
    return points;
}

TEST(CurveAgainstOpenCascade, CircleEvaluationDerivativesAndEndPoints) {
    std::mt19937 rng(2718);
    for (const CircleRow& row : MakeCircleTable()) {
        const KvgInterval range = row.Range();
        std::uniform_real_distribution<double> inRange(range.min, range.max);
        for (int k = 0; k < 25; ++k) {
            const double t = inRange(rng);
            gp_Pnt p;
            gp_Vec d1, d2;
            row.oracle->D2(row.Own(t), p, d1, d2);
            KvgVector3d point;
            ASSERT_EQ(row.curve->Evaluate(t, 1e-12, false, point), kKvOk) << row.name;
            ExpectNear(point, V(p), 1e-12, row.name + " point");
            KvgVector3d d[3];
            ASSERT_EQ(row.curve->EvaluateDerivatives(t, 2, 1e-12, false, d, true, 0), kKvOk) << row.name;
            ExpectNear(d[0], V(p), 1e-12, row.name + " point of the derivatives");
            // Chain rule for own = a t + b: the first derivative takes the factor a, the second a
            // squared. With a = -2 the first turns round and doubles, while the second keeps its
            // direction and grows fourfold.
            ExpectNear(d[1], row.a * V(d1), 1e-12, row.name + " first derivative");
            ExpectNear(d[2], (row.a * row.a) * V(d2), 1e-12, row.name + " second derivative");
        }
        KvgVector3d start, end;
        double t0 = 0.0, t1 = 0.0;
        ASSERT_EQ(row.curve->GetEndPoints(start, end, &t0, &t1), kKvOk) << row.name;
        EXPECT_EQ(t0, range.min);
        EXPECT_EQ(t1, range.max);
        // For a negative a the start of the user range is the upper end of the own window, so the
        // oracle is asked through Own instead of at its own start.
        ExpectNear(start, V(row.oracle->Value(row.Own(range.min))), 1e-12, row.name + " start");
        ExpectNear(end, V(row.oracle->Value(row.Own(range.max))), 1e-12, row.name + " end");
    }
}

// Every projection of a full circle: the nearest and the farthest point, nearest first, each record's point the
// curve point at its parameter; ProjectPoint from a start near the foot finds the same foot.
TEST(CurveAgainstOpenCascade, CircleProjections) {
    std::mt19937 rng(1618);
    for (const CircleRow& row : MakeCircleTable()) {
        const KvgInterval range = row.Range();
        for (const KvgVector3d& p : PointsAround(row, rng, 20)) {
            GeomAPI_ProjectPointOnCurve oracle(gp_Pnt(p.x, p.y, p.z), row.oracle);
            ASSERT_GE(oracle.NbPoints(), 1) << row.name;
            const double nearest = oracle.LowerDistance();
            const double nearestOwn = oracle.LowerDistanceParameter();

            // The oracle projects onto the whole circle, so its number of feet and its nearest
            // foot need not apply to an arc.
            if (row.mapping != Mapping::PlainArc) {
                KvgArrayOfCurveProjection list;
                ASSERT_EQ(row.curve->ProjectPointAll(nullptr, p, false, nullptr, 1e-9, false, list), kKvOk);
                ASSERT_EQ(list.GetCount(), static_cast<std::uint32_t>(oracle.NbPoints())) << row.name;
                EXPECT_NEAR(list[0].distance, nearest, 1e-9 * (1.0 + nearest)) << row.name;
                // Compared as angles, since a foot near the seam may come out close to 0 on one
                // side and close to 2 pi on the other.
                EXPECT_LT(AngleGap(row.Own(list[0].parameter), nearestOwn), 1e-9) << row.name;
                for (const KvgCurveProjection& record : list) {
                    EXPECT_GE(record.parameter, range.min) << row.name;
                    EXPECT_LE(record.parameter, range.max) << row.name;
                    ExpectNear(record.point, V(row.oracle->Value(row.Own(record.parameter))), 1e-12, row.name);
                    EXPECT_NEAR(record.distance, (record.point - p).Length(), 1e-12);
                }
                EXPECT_LE(list[0].distance, list[list.GetCount() - 1].distance);
            }

            // Newton from a start a little off the foot, inside the range.
            double start = (nearestOwn - row.b) / row.a;
            const double period = 2.0 * M_PI / std::fabs(row.a);
            // Shifts by whole periods into [range.min, range.min + period), upwards too. With a
            // period of 6 and range.min = -2, a start of 11 becomes -1 and a start of -3 becomes
            // 3.
            start -= std::floor((start - range.min) / period) * period;
            if (start > range.max)
                continue; // the foot lies outside the arc
            // The offset is meant as an angle on the circle, so it is divided by |a|: 0.2 becomes
            // 0.1 in user units for a = 2. It can push the start past the end of the range, hence
            // the clamp that follows.
            start += (row.mapping == Mapping::Periodic ? 0.2 : 0.05) / std::fabs(row.a);
            start = std::min(std::max(start, range.min), range.max);
            bool found = false;
            KvgCurveProjection record;
            ASSERT_EQ(row.curve->ProjectPoint(nullptr, p, start, 0, 1e-12, false, found, record, true), kKvOk)
                << row.name;
            ASSERT_TRUE(found) << row.name;
            if (std::fabs(record.distance - nearest) > 1e-9 * (1.0 + nearest)) {
                // Near an end of an arc Newton may stop at the end; then the end is the nearer point.
                ASSERT_EQ(row.mapping, Mapping::PlainArc) << row.name;
                EXPECT_TRUE(record.parameter == range.min || record.parameter == range.max) << row.name;
                continue;
            }
            // The distance hardly changes near the foot, so agreement in distance alone would
            // leave the parameter loosely tested; it is checked separately.
            EXPECT_LT(AngleGap(row.Own(record.parameter), nearestOwn), 1e-7) << row.name;
            ExpectNear(record.point, V(row.oracle->Value(nearestOwn)), 1e-9, row.name + " foot");
        }
    }
}

TEST(CurveAgainstOpenCascade, FrenetFrameOfTheCircle) {
    std::mt19937 rng(577);
    for (const CircleRow& row : MakeCircleTable()) {
        const KvgInterval range = row.Range();
        std::uniform_real_distribution<double> inRange(range.min, range.max);
        for (int k = 0; k < 10; ++k) {
            const double t = inRange(rng);
            KvgVector3d point, tangent, normal, binormal;
            double curvature = 0.0;
            ASSERT_EQ(
                ComputeCurveFrenetFrame(*row.curve, t, 1e-12, false, true, point, tangent, normal, binormal, curvature),
                kKvOk);
            GeomLProp_CLProps props(row.oracle, row.Own(t), 2, 1e-12);
            gp_Dir n;
            props.Normal(n);
            EXPECT_NEAR(curvature, props.Curvature(), 1e-12 * props.Curvature()) << row.name;
            // Checks against the closed form as well, for example 1/6 for scale 2 and radius 3.
            // The mapping coefficient does not enter, because curvature does not depend on the
            // parametrisation.
            EXPECT_NEAR(curvature, 1.0 / (row.scale * row.radius), 1e-12 * curvature) << row.name;
            ExpectNear(normal, V(gp_Vec(n)), 1e-12, row.name + " normal");
            gp_Dir tan;
            props.Tangent(tan);
            // The oracle's tangent follows its own rising angle, so it is reversed when a is
            // negative. The order of the product counts: the expected binormal is normal x
            // tangent, and swapping the operands would flip its sign.
            const KvgVector3d expectedBinormal = normal.Cross(row.a > 0.0 ? V(gp_Vec(tan)) : -V(gp_Vec(tan)));
            ExpectNear(binormal, expectedBinormal, 1e-12, row.name + " binormal");
        }
    }
}

struct LineRow {
    std::unique_ptr<KvgLine> line;
    Handle(Geom_Line) oracle;
    double speed = 1.0; // |direction|: the oracle's arc length per user unit
    double origin = 0.0;
};

std::vector<LineRow> MakeLineTable() {
    std::mt19937 rng(161803);
    std::uniform_real_distribution<double> coord(-50.0, 50.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<LineRow> rows;
    for (int i = 0; i < 12; ++i) {
        LineRow row;
        const KvgVector3d o{coord(rng), coord(rng), coord(rng)};
        KvgVector3d d{unit(rng), unit(rng), unit(rng)};
        // Divides out the random length and sets a new one between 0.1 and 10, so user units and
        // arc length differ from row to row.
        d = std::uniform_real_distribution<double>(0.1, 10.0)(rng) / d.Length() * d;
        // Alternates lines built without a range and lines over [-20, 30]. The parameters the test
        // draws, from -15 to 25, lie inside that range.
        if (i % 2 == 0)
            row.line.reset(new KvgLine(o, d, 3));
        else
            row.line.reset(new KvgLine(o, d, KvgInterval(-20.0, 30.0), 3));
        row.speed = d.Length();
        // gp_Dir normalises the direction, so the oracle's parameter is arc length. For a
        // direction (0, 3, 4) the speed is 5 and t = 2 corresponds to 10 on the oracle.
        row.oracle = new Geom_Line(gp_Pnt(o.x, o.y, o.z), gp_Dir(d.x, d.y, d.z));
        rows.push_back(std::move(row));
    }
    return rows;
}

TEST(CurveAgainstOpenCascade, LineEvaluationProjectionAndInversion) {
    std::mt19937 rng(4669);
    std::uniform_real_distribution<double> param(-15.0, 25.0);
    std::uniform_real_distribution<double> offset(-5.0, 5.0);
    for (const LineRow& row : MakeLineTable()) {
        for (int k = 0; k < 20; ++k) {
            const double t = param(rng);
            gp_Pnt p;
            gp_Vec d1, d2;
            row.oracle->D2(t * row.speed, p, d1, d2);
            KvgVector3d d[3];
            ASSERT_EQ(row.line->EvaluateDerivatives(t, 2, 1e-12, false, d, true, 0), kKvOk);
            ExpectNear(d[0], V(p), 1e-12, "line point");
            ExpectNear(d[1], row.speed * V(d1), 1e-12, "line first derivative");
            ExpectNear(d[2], KvgVector3d{}, 1e-12, "line second derivative");

            // A point off the line, projected by the line and by Open CASCADE.
            const KvgVector3d q = V(p) + KvgVector3d{offset(rng), offset(rng), offset(rng)};
            GeomAPI_ProjectPointOnCurve oracle(gp_Pnt(q.x, q.y, q.z), row.oracle);
            ASSERT_EQ(oracle.NbPoints(), 1);
            const double expected = oracle.LowerDistanceParameter() / row.speed;
            KvgArrayOfCurveProjection list;
            ASSERT_EQ(row.line->ProjectPointAll(nullptr, q, false, nullptr, 1e-9, false, list), kKvOk);
            ASSERT_EQ(list.GetCount(), 1u);
            EXPECT_NEAR(list[0].distance, oracle.LowerDistance(), 1e-9 * (1.0 + oracle.LowerDistance()));
            EXPECT_NEAR(list[0].parameter, expected, 1e-9 * (1.0 + std::fabs(expected)));
            ExpectNear(list[0].point, V(oracle.NearestPoint()), 1e-12, "line foot");

            // Newton from a random start inside the range converges at once on a line.
            bool found = false;
            double inverted = 0.0;
            ASSERT_EQ(InvertPointOnCurve(*row.line, q, param(rng), 1e-9, found, inverted, false, false, nullptr),
                      kKvOk);
            ASSERT_TRUE(found);
            EXPECT_NEAR(inverted, expected, 1e-9 * (1.0 + std::fabs(expected)));
        }
    }
}

} // namespace
