/*
 * Checks the point pools by building small ones, changing them and reading the floats back.
 * Transformations are composed with Open CASCADE and turned into kernel matrices by one helper, so
 * the same input goes through both libraries and the results are compared within a tolerance. The
 * tests also fix who owns the floats: a pool can work on storage that belongs to another counted
 * object, and its clones get their own.
 */
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include <gp_Ax1.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

namespace {

// The kernel matrix (row vectors, translation in row 4) of an Open CASCADE transformation.
KvMatrix MatrixOf(const gp_Trsf& t) {
    // gp_Trsf::Value counts from 1 and is meant for column vectors, so the indices are swapped
    // here: Value(2, 1) lands in m[1] and the x translation Value(1, 4) in m[12]. The entries
    // m[3], m[7] and m[11] keep their zeros.
    double m[16] = {};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c)
            m[4 * (c - 1) + (r - 1)] = t.Value(r, c);
    m[15] = 1.0;
    return KvMatrix(m);
}

// A counted object standing for the owner of external storage.
class StorageOwner : public KvMemoryManageableObject {};

} // namespace

TEST(PoolOfPointsTest, AddPointAnswersFloatOffsets) {
    KvPoolOfPoints pool;
    EXPECT_EQ(pool.AddPoint({1, 2, 3}), 0u);
    // The answer is the position of the point's first float, not the number of the point: the
    // second point starts at 3.
    EXPECT_EQ(pool.AddPoint({4, 5, 6}), 3u);
    EXPECT_EQ(pool.GetCoordinates().GetCount(), 6u);
    EXPECT_EQ(pool.m_value1, 0xFFFFFFFFu);
    EXPECT_EQ(pool.m_value2, 0xFFFFFFFFu);
    EXPECT_EQ(pool.m_value3, 0u);
    EXPECT_TRUE(pool.IsKindOf(1000085));
    EXPECT_TRUE(pool.IsKindOf(1000040));
    EXPECT_FALSE(pool.IsKindOf(1000086));
    KvNormalizedPoolOfPoints normalized;
    EXPECT_TRUE(normalized.IsKindOf(1000085));
    EXPECT_EQ(normalized.GetClassId(), 1000086u);
}

TEST(PoolOfPointsTest, ApplyMatrixMatchesOpenCascadeOnPointsAndNormals) {
    gp_Trsf rotation;
    rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 2, 3)), 0.7);
    gp_Trsf scaling;
    scaling.SetScale(gp_Pnt(1, -1, 0.5), 2.5);
    gp_Trsf translation;
    translation.SetTranslation(gp_Vec(10, -20, 30));
    // The right factor acts first: scale, then rotate, then translate.
    const gp_Trsf t = translation * rotation * scaling;
    const KvMatrix m = MatrixOf(t);

    const gp_Pnt points[] = {{1, 2, 3}, {-4, 0.5, 7}, {0, 0, 0}};
    const gp_Vec normals[] = {{0, 0, 1}, {0.6, 0.8, 0}, {1, 0, 0}};
    KvNormalizedPoolOfPoints pool;
    for (int i = 0; i < 3; ++i) {
        pool.AddPoint({points[i].X(), points[i].Y(), points[i].Z()});
        pool.GetNormals().Append(float(normals[i].X()));
        pool.GetNormals().Append(float(normals[i].Y()));
        pool.GetNormals().Append(float(normals[i].Z()));
    }
    // The call goes through the base type to show that the normals are transformed even when the
    // caller knows only a plain pool.
    KvPoolOfPoints& base = pool;
    base.ApplyMatrix(m);

    const float* c = pool.GetCoordinates().GetData();
    const float* n = pool.GetNormals().GetData();
    for (int i = 0; i < 3; ++i) {
        const gp_Pnt p = points[i].Transformed(t);
        EXPECT_NEAR(c[3 * i], p.X(), 1e-4);
        EXPECT_NEAR(c[3 * i + 1], p.Y(), 1e-4);
        EXPECT_NEAR(c[3 * i + 2], p.Z(), 1e-4);
        // The linear part only, so the scale of 2.5 stays in the normal's length.
        gp_Vec v = normals[i].Transformed(t);
        EXPECT_NEAR(n[3 * i], v.X(), 1e-5);
        EXPECT_NEAR(n[3 * i + 1], v.Y(), 1e-5);
        EXPECT_NEAR(n[3 * i + 2], v.Z(), 1e-5);
        EXPECT_NEAR(std::sqrt(n[3 * i] * n[3 * i] + n[3 * i + 1] * n[3 * i + 1] + n[3 * i + 2] * n[3 * i + 2]), 2.5,
                    1e-5);
    }
}

TEST(PoolOfPointsTest, ExternalStorageIsNeverChangedOrFreedAndCopiesOwnTheirs) {
    float storage[6] = {1, 2, 3, 4, 5, 6};
    auto* owner = new StorageOwner;
    // This handle accounts for one reference and keeps the owner alive after the pool is gone, so
    // its count can still be read at the end.
    KvHandle keep(owner);
    {
        auto* pool = new KvPoolOfPoints;
        KvHandleT<KvPoolOfPoints> handle(pool);
        pool->SetExternalStorage(storage, 6, owner);
        EXPECT_EQ(owner->GetReferenceCount(), 2u);

        gp_Trsf shift;
        shift.SetTranslation(gp_Vec(1, 1, 1));
        pool->ApplyMatrix(MatrixOf(shift));
        EXPECT_EQ(storage[0], 1.0f);
        EXPECT_EQ(storage[5], 6.0f);
        EXPECT_THROW(pool->AddPoint({0, 0, 0}), KvStrongAssertFailed);

        KvHandleT<KvPoolOfPoints> copy(pool->Clone());
        EXPECT_FALSE(copy->HasExternalStorage());
        EXPECT_EQ(copy->GetSource(), nullptr);
        EXPECT_NE(copy->GetCoordinates().GetData(), storage);
        // The copy's last float goes from 6 to 12, while the borrowed array keeps its 6.
        copy->Scale(2.0);
        EXPECT_EQ(copy->GetCoordinates()[5], 12.0f);
        EXPECT_EQ(storage[5], 6.0f);
    }
    // The pool let go of the storage (a free of the stack array would abort here) and of its source.
    EXPECT_EQ(owner->GetReferenceCount(), 1u);
}

TEST(PoolOfPointsTest, BoundingBoxAndClear) {
    KvNormalizedPoolOfPoints pool;
    KvBoundingBox box;
    ASSERT_EQ(pool.GetBoundingBox(box, nullptr), 0);
    // An empty pool still answers 0 but leaves an inverted box, which callers can recognise by min
    // being greater than max.
    EXPECT_GT(box.min.x, box.max.x);

    pool.AddPoint({1, 5, -2});
    pool.AddPoint({-3, 0, 4});
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(10, 0, 0));
    const KvMatrix m = MatrixOf(shift);
    ASSERT_EQ(pool.GetBoundingBox(box, &m), 0);
    // The matrix is applied to the points before they are bounded: x runs from -3 + 10 = 7 to 1 +
    // 10 = 11.
    EXPECT_EQ(box.min.x, 7.0);
    EXPECT_EQ(box.max.x, 11.0);
    EXPECT_EQ(box.min.z, -2.0);
    EXPECT_EQ(box.max.y, 5.0);

    pool.GetNormals().Append(1.0f);
    // Cleared through the base type, the normals must go too. Only the counts drop to zero; the
    // coordinate memory stays reserved.
    static_cast<KvPoolOfPoints&>(pool).Clear();
    EXPECT_EQ(pool.GetCoordinates().GetCount(), 0u);
    EXPECT_EQ(pool.GetNormals().GetCount(), 0u);
    EXPECT_GT(pool.GetCoordinates().GetCapacity(), 0u);
}
