#include "sdk/Point3d.h"
#include "sdk/Point2d.h"
#include "sdk/Point3dDouble.h"

#include "support/MemoryChunkStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

TEST(POINT3D, PackedNormals) {
    struct Case {
        POINT3D normal;
        int resolution;
        std::uint32_t code;
    };
    const Case cases[] = {
        {POINT3D(0, 0, 1), 1000, 0},
        {POINT3D(0, 0, -1), 1000, 1000u << 16},
        {POINT3D(1, 0, 0), 1000, 500u << 16},
        {POINT3D(0, 1, 0), 1000, (500u << 16) | 250},
        {POINT3D(-1, 0, 0), 1000, (500u << 16) | 500},
        {POINT3D(0, -1, 0), 1000, (500u << 16) | 750},
        {POINT3D(0, 0, -1), 65536, 0}, // the polar index 65536 wraps in 16 bits
        {POINT3D(1, 0, 0), 65536, 32768u << 16},
        {POINT3D(0, 0, 0), 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.normal.EncodeNormal(c.resolution), c.code)
            << c.normal.x << " " << c.normal.y << " " << c.normal.z << " @" << c.resolution;

    POINT3D decoded;
    decoded.DecodeNormal((500u << 16) | 250, 1000);
    EXPECT_NEAR(decoded.x, 0.0f, 1e-6);
    EXPECT_NEAR(decoded.y, 1.0f, 1e-6);
    EXPECT_NEAR(decoded.z, 0.0f, 1e-6);

    // Any unit normal survives a round trip to within the angular step.
    for (int i = 0; i < 100; ++i) {
        POINT3D n(std::sin(i * 0.7f), std::cos(i * 1.3f), std::sin(i * 0.31f) - 0.2f);
        n.Normalize();
        POINT3D back;
        back.DecodeNormal(n.EncodeNormal(4096), 4096);
        EXPECT_NEAR(back.x * n.x + back.y * n.y + back.z * n.z, 1.0f, 1e-5) << i;
    }
}

TEST(POINT3D, ValueOperations) {
    POINT3D zero;
    zero.Normalize();
    EXPECT_EQ(zero.z, 1.0f);
    POINT3D p(3, 4, 0);
    p.Normalize();
    EXPECT_FLOAT_EQ(p.x, 0.6f);
    EXPECT_FLOAT_EQ(p.y, 0.8f);
    EXPECT_FLOAT_EQ(POINT3D(3, 4, 12).Length(), 13.0f);

    POINT3D r(0.25f, -0.25f, 0.74f);
    r.Round(0.5f);
    EXPECT_EQ(r.x, 0.5f);
    EXPECT_EQ(r.y, -0.5f);
    EXPECT_EQ(r.z, 0.5f);
    r.Round(0.0f);
    EXPECT_EQ(r.y, -0.5f);

    const POINT3D abc(1, 2, 3);
    const float swapped[][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}, {1, 2, 3}};
    for (int mode = 0; mode <= 6; ++mode) {
        POINT3D s = abc;
        s.Swap(mode == 6 ? 7 : mode);
        EXPECT_EQ(s.x, swapped[mode][0]) << mode;
        EXPECT_EQ(s.y, swapped[mode][1]) << mode;
        EXPECT_EQ(s.z, swapped[mode][2]) << mode;
    }

    POINT3D a(-1, -0.0f, 2);
    a.ABS();
    EXPECT_EQ(a.x, 1.0f);
    EXPECT_TRUE(std::signbit(a.y)); // a negative zero stays
    a.Limit(1.5f, 1.8f);
    EXPECT_EQ(a.x, 1.5f);
    EXPECT_EQ(a.z, 1.8f);

    _point3d d(-0.75, 0.25, -0.2);
    d.Round(0.5);
    EXPECT_EQ(d.x, -1.0);
    EXPECT_EQ(d.y, 0.5);
    EXPECT_EQ(d.z, 0.0);
    d = _point3d(0, 0, 0);
    d.Normalize();
    EXPECT_EQ(d.z, 1.0);
    EXPECT_FLOAT_EQ((POINT2D{3, 4}).Length(), 5.0f);
}

TEST(POINT3D, SaveAndLoadAnswerStreamFailures) {
    MemoryChunkStream stream;
    const POINT3D p(1.5f, -2, 0.25f);
    EXPECT_EQ(p.Save(&stream, 0), 1);
    EXPECT_EQ(p.Save(&stream, 4), 1);
    EXPECT_EQ(HexBytes(stream.Bytes()), "00 00 c0 3f 00 00 00 c0 00 00 80 3e "
                                        "04 00 0c 00 00 00 00 00 c0 3f 00 00 00 c0 00 00 80 3e");
    stream.Rewind();
    POINT3D a, b;
    EXPECT_EQ(a.Load(&stream), 1);
    EXPECT_EQ(stream.OpenNextChunk(0), 4);
    EXPECT_EQ(b.Load(&stream), 1);
    EXPECT_EQ(b.y, -2.0f);

    stream.SetItemsFail(true);
    EXPECT_EQ(p.Save(&stream, 0), -8);
    EXPECT_EQ(a.Load(&stream), -8);
}
