// Extrusion, two-curve and cylindrical-coordinates surface records written field by field: as read, each surface
// evaluates, bounds itself and inverts its own points.
#include "HeadReader.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "support/PrcGeometryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Ties the projection caches to the scope of the test: a failing ASSERT returns from the test
// body, and the destructor still destroys what the constructor created.
struct Caches {
    Caches() { CreateProjectionCaches(); }
    ~Caches() { DestroyProjectionCaches(); }
};

// A line record along Y: the X axis turned a quarter about Z.
void WriteLineAlongY(PrcTestWriter& w) {
    WriteLine(w, [](PrcTestWriter& t) {
        t.WriteCharacter(0x02);
        // The images of the X and Y axes: the point t on the written line lands at (0, t, 0).
        WriteVector(t, 0, 1, 0);
        WriteVector(t, -1, 0, 0);
    });
}

// One surface record and its closed form. The write function puts down the type code and the
// fields in stream order; the point function works the position out by hand, without the kernel,
// so it can serve as a reference.
struct Row {
    const char* name;
    std::function<void(PrcTestWriter&)> write;
    // The expected point at user (u, v).
    std::function<KvgVector3d(double, double)> point;
};

const Row kRows[] = {
    {"two lines",
     [](PrcTestWriter& w) {
         w.WriteUnsignedInteger(91);
         WritePlacedSurfaceHead(w);
         WriteVector(w, 0, 0, 0);
         WriteNewRecord(w);
         WriteLine(w);
         WriteNewRecord(w);
         WriteLineAlongY(w);
     },
     [](double u, double v) {
         return KvgVector3d{u, v, 0.0};
     }},
    {"extruded line",
     [](PrcTestWriter& w) {
         w.WriteUnsignedInteger(90);
         WritePlacedSurfaceHead(w, PrcUVMapping{false, 0.0, -1.0, 1.0, 2.0, 1.0, 1.0, 0.0, 0.0});
         // Were the length 2 kept, v = 1 would give z = 2, where the expected point has z = 1.
         WriteVector(w, 0, 0, 2); // normalised on reading
         WriteNewRecord(w);
         WriteLineAlongY(w);
     },
     [](double u, double v) {
         return KvgVector3d{0.0, u, v};
     }},
    {"cylindrical over a plane",
     [](PrcTestWriter& w) {
         w.WriteUnsignedInteger(83);
         WritePlacedSurfaceHead(w, PrcUVMapping{false, -0.5, 0.0, 0.5, 2.0, 1.0, 1.0, 0.0, 0.0});
         WriteNewRecord(w);
         WritePlaneSurface(w, 1.5, 0.0, 0.25); // (r, angle, z) = (1.5 + u, v, 0.25)
         w.WriteDouble(1e-6);
     },
     [](double u, double v) {
         // At (0.5, 0) this is (2, 0, 0.25): u moves the point along the radius and v turns it
         // about Z.
         return KvgVector3d{(1.5 + u) * std::cos(v), (1.5 + u) * std::sin(v), 0.25};
     }},
};

TEST(SweptSurfaceRecords, AsReadTheSurfacesEvaluateBoundAndInvert) {
    const Caches caches;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        PrcTestWriter w;
        WriteNewRecord(w);
        row.write(w);
        HeadReader in(w, 8137);
        in.context.GetContextHelper().BeginContextSerialData();
        KvHandleT<KvgGeometry> read;
        // The result and the handle are checked separately, because the cast below dereferences
        // the handle and is itself unchecked.
        ASSERT_TRUE(ReadSurfaceOrReference(in.reader, read));
        ASSERT_TRUE(read);
        const auto& surface = static_cast<const KvgSurface&>(*read);
        // The domain is in user parameters, so the same uv goes to the surface and to the row's
        // closed form.
        const KvgBox2d domain = surface.GetParam2d().GetDomain();
        ASSERT_FALSE(domain.IsEmpty());
        KvBoundingBox box;
        ASSERT_EQ(surface.GetBoundingBox(domain, box), 0u);
        // Five steps each way from 0 to 1, so the corners and edges of the domain are tested as
        // well as its inside.
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const KvgVector2d uv = domain.Interpolate(i / 4.0, j / 4.0);
                KvgVector3d p;
                ASSERT_EQ(surface.Evaluate(uv, p), 0u);
                EXPECT_LT((p - row.point(uv.x, uv.y)).Length(), 1e-12);
                EXPECT_TRUE(KvBoundingBox::Contains(box, p));
                KvgArrayOfSurfaceProjection feet;
                // The point comes from the surface itself, so its first foot must lie at distance
                // zero within 1e-9. Only that distance is compared, not the parameters of the
                // foot.
                ASSERT_EQ(surface.ProjectPointAll(p, true, nullptr, 1e-9, false, feet), 0u);
                ASSERT_FALSE(feet.IsEmpty());
                EXPECT_LT(feet[0].distance, 1e-9);
            }
        }
    }
}

// A refusal on reading is an accepted outcome. A record that does read must answer evaluation,
// bounding and projection with a non-zero status.
TEST(SweptSurfaceRecords, EmptyCurveFieldsGiveAStatusNotACrash) {
    const struct {
        std::uint32_t code;
        int curves;
        bool direction;
    } rows[] = {{87, 2, false}, {90, 1, true}, {91, 2, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        PrcTestWriter w;
        WriteNewRecord(w);
        w.WriteUnsignedInteger(row.code);
        WritePlacedSurfaceHead(w);
        // Where a record has a direction, it stands between the head and the curves, the same
        // order as in the full records above.
        if (row.direction)
            WriteVector(w, 0, 0, 1);
        for (int i = 0; i < row.curves; ++i)
            WriteNoGeometry(w);
        HeadReader in(w, 8137);
        in.context.GetContextHelper().BeginContextSerialData();
        KvHandleT<KvgGeometry> read;
        // The extrusion and the two-curve records take their u mapping from a curve and are refused without one.
        if (!ReadSurfaceOrReference(in.reader, read) || !read)
            continue;
        const auto& surface = static_cast<const KvgSurface&>(*read);
        KvgVector3d p;
        EXPECT_NE(surface.Evaluate({0.5, 0.5}, p), 0u);
        KvBoundingBox box;
        EXPECT_NE(surface.GetBoundingBox(KvgBox2d(0.0, 0.0, 1.0, 1.0), box), 0u);
        KvgArrayOfSurfaceProjection feet;
        EXPECT_NE(surface.ProjectPointAll({0, 0, 0}, true, nullptr, 1e-9, false, feet), 0u);
    }
}

} // namespace
