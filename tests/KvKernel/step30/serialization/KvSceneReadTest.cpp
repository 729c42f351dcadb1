#include "HeadReader.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/step30/KvCamera.h"
#include "KvKernel/step30/KvDirectionalLight.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvSpotLight.h"
#include "KvKernel/step30/serialization/KvEntityFactories.h"
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"
#include "support/PrcGlobalsTestWriter.h"
#include "support/PrcTestWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

void WriteEntityBase(PrcTestWriter& w) {
    w.WriteUnsignedInteger(0);
    w.WriteName("Entry");
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
}

// The camera record after its PRC base: orthographic, position, look-at and up, then field of view X and Y, aspect
// ratio, near, far and zoom.
void WriteCameraFields(PrcTestWriter& w, bool orthographic, const std::vector<double>& vectors,
                       const std::vector<double>& values) {
    w.WriteBoolean(orthographic);
    for (double v : vectors)
        w.WriteDouble(v);
    for (double v : values)
        w.WriteDouble(v);
}

// A schema entry that, for files older than 9000, reads one UnsignedInteger where the type's extension stands.
void AddExtensionReadingOneValue(HeadReader& in, std::uint32_t type) {
    KvSchemaEntry entry;
    entry.type = type;
    entry.tokens = {20, 9000, 3, 21};
    entry.versions = {9000};
    in.context.GetSchemaMap().AddEntry(entry);
}

// One light list entry of the type, every level's extension followed by the value the schema has it read.
void WriteLight(PrcTestWriter& w, std::uint32_t type, bool extensions, bool intensity = true) {
    w.WriteUnsignedInteger(type);
    WriteEntityBase(w);
    w.WriteUnsignedInteger(2); // ambient 1
    w.WriteUnsignedInteger(0); // diffuse none
    w.WriteUnsignedInteger(5); // specular 4
    if (extensions)
        w.WriteUnsignedInteger(731);
    if (type == 733) {
        WriteVector(w, 0, 0, -1);
        if (intensity)
            w.WriteDouble(0.75);
        if (extensions)
            w.WriteUnsignedInteger(733);
        return;
    }
    if (type == 731)
        return;
    WriteVector(w, 1, 2, 3);
    w.WriteDouble(0.5);
    w.WriteDouble(0.25);
    w.WriteDouble(0.125);
    if (extensions)
        w.WriteUnsignedInteger(732);
    if (type == 732)
        return;
    WriteVector(w, 0, 1, 0);
    w.WriteDouble(0.3);
    w.WriteDouble(2.0);
    if (extensions)
        w.WriteUnsignedInteger(734);
}

// Each light kind reads its levels in order; with a schema, each level's extension is read where that level ends
// (a spot light: 731, 732, 734), so every field lands where it belongs and the record is read to its end.
TEST(KvSceneReadTest, LightsReadLevelByLevel) {
    for (bool extensions : {false, true}) {
        for (std::uint32_t type : {731u, 732u, 733u, 734u}) {
            SCOPED_TRACE(testing::Message() << type << (extensions ? " with extensions" : ""));
            PrcTestWriter w;
            WriteLight(w, type, extensions);
            const std::uint64_t bits = w.GetBitCount();
            HeadReader in(w, 8137);
            if (extensions)
                for (std::uint32_t level : {731u, 732u, 733u, 734u})
                    AddExtensionReadingOneValue(in, level);
            KvHandleT<KvLight> light;
            ASSERT_EQ(ReadLight(in.reader, light), 1);
            ASSERT_TRUE(light);
            EXPECT_EQ(in.Consumed(), bits);
            EXPECT_EQ(light->GetPRCType(), type);
            EXPECT_EQ(std::uint32_t(light->GetKind()), type - 731);
            EXPECT_TRUE(light->IsKindOf(KvLight::kClassId));
            EXPECT_EQ(light->GetClassId(), KvLight::kClassId);
            EXPECT_EQ(light->GetAmbientColorIndex(), 1);
            EXPECT_EQ(light->GetDiffuseColorIndex(), -1);
            EXPECT_EQ(light->GetSpecularColorIndex(), 4);
            if (type == 733) {
                const auto& directional = static_cast<const KvDirectionalLight&>(*light);
                EXPECT_EQ(directional.GetDirection().z, -1.0);
                EXPECT_EQ(directional.GetIntensity(), 0.75);
            }
            if (type == 732 || type == 734) {
                const auto& point = static_cast<const KvPointLight&>(*light);
                EXPECT_EQ(point.GetPosition().z, 3.0);
                EXPECT_EQ(point.GetQuadraticAttenuation(), 0.125);
            }
            if (type == 734) {
                const auto& spot = static_cast<const KvSpotLight&>(*light);
                EXPECT_EQ(spot.GetDirection().y, 1.0);
                EXPECT_EQ(spot.GetFallOffAngle(), 0.3);
                EXPECT_EQ(spot.GetFallOffExponent(), 2.0);
            }
        }
    }
}

TEST(KvSceneReadTest, DirectionalLightBefore8030HasIntensityOne) {
    PrcTestWriter w;
    WriteLight(w, 733, false, false);
    const std::uint64_t bits = w.GetBitCount();
    HeadReader in(w, 8000);
    KvHandleT<KvLight> light;
    ASSERT_EQ(ReadLight(in.reader, light), 1);
    EXPECT_EQ(static_cast<const KvDirectionalLight&>(*light).GetIntensity(), 1.0);
    EXPECT_EQ(in.Consumed(), bits);
}

TEST(KvSceneReadTest, DefaultAndReadCamera) {
    const KvCamera camera;
    EXPECT_EQ(camera.position.x, 12345.0);
    EXPECT_EQ(camera.position.y, 12345.0);
    EXPECT_EQ(camera.position.z, 12345.0);
    EXPECT_EQ(camera.lookAt.x, 0.0);
    EXPECT_EQ(camera.up.z, 1.0);
    EXPECT_EQ(camera.nearPlane, 0.0);
    EXPECT_EQ(camera.farPlane, 24690.0);
    EXPECT_DOUBLE_EQ(camera.fieldOfViewX, M_PI / 6);
    EXPECT_EQ(camera.orthographic, 0);

    PrcTestWriter w;
    WriteEntityBase(w);
    WriteCameraFields(w, true, {1, 2, 3, 4, 5, 6, 0, 1, 0}, {0.1, 0.2, 1.5, 0.01, 100.0, 2.0});
    HeadReader in(w, 8137);
    KvCamera read;
    ASSERT_EQ(read.Read(in.reader), 1);
    EXPECT_EQ(read.orthographic, 1);
    EXPECT_EQ(read.lookAt.z, 6.0);
    EXPECT_EQ(read.up.y, 1.0);
    EXPECT_EQ(read.aspectRatio, 1.5);
    EXPECT_EQ(read.farPlane, 100.0);
    EXPECT_EQ(read.zoomFactor, 2.0);
}

// Test double of the surface factory: an UnsignedInteger 1 is a plane through (0, 0, z) read next, 0 a cylinder.
[[nodiscard]] bool ReadTestSurface(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane) {
    std::uint32_t kind = 0;
    double z = 0;
    if (!reader.ReadUnsignedInteger(kind) || !reader.ReadDouble(z))
        return false;
    if (kind == 1) {
        KvgAxis2Placement placement;
        (void)placement.Translate(KvgVector3d{0, 0, z}); // translating cannot fail
        KvgPlane* made = nullptr;
        if (KvgPlane::Create(placement, &made) != kKvOk)
            return false;
        plane.reset(made);
    }
    return true;
}

struct ScopedSurfaceReader {
    ScopedSurfaceReader() { GetGeometryReadHooks().readClippingSurface = &ReadTestSurface; }
    ~ScopedSurfaceReader() { GetGeometryReadHooks().readClippingSurface = nullptr; }
};

struct SceneBits {
    std::uint32_t lightCount = 2; // the entries written: a spot light, a 735 entry, then ambient lights
    bool camera = true;
    std::uint32_t cameraType = 742;
    bool centre = true;
    std::vector<std::uint32_t> surfaces = {1, 0, 1};
    std::uint32_t typeStyles = 1;
};

void WriteScene(PrcTestWriter& w, const SceneBits& s, std::uint32_t storedLightCount) {
    WriteEntityBase(w);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(storedLightCount);
    for (std::uint32_t i = 0; i < s.lightCount; ++i) {
        if (i == 0) {
            WriteLight(w, 734, false);
        } else if (i == 1) {
            w.WriteUnsignedInteger(735);
            w.WriteUnsignedInteger(99); // what the schema of 735 reads
        } else {
            WriteLight(w, 731, false);
        }
    }
    w.WriteBoolean(s.camera);
    if (s.camera) {
        w.WriteUnsignedInteger(s.cameraType);
        if (s.cameraType == 742) {
            WriteEntityBase(w);
            WriteCameraFields(w, false, {7, 8, 9, 0, 0, 0, 0, 0, 1}, {0.5, 0.5, 1.0, 0.0, 50.0, 1.0});
        } else {
            w.WriteUnsignedInteger(98); // what the schema of the other type reads
        }
    }
    w.WriteBoolean(s.centre);
    if (s.centre)
        WriteVector(w, 1, 1, 1);
    w.WriteUnsignedInteger(std::uint32_t(s.surfaces.size()));
    for (std::size_t i = 0; i < s.surfaces.size(); ++i) {
        w.WriteUnsignedInteger(s.surfaces[i]);
        w.WriteDouble(double(i));
    }
    w.WriteUnsignedInteger(0); // background style: none
    w.WriteUnsignedInteger(0); // default style: none
    w.WriteUnsignedInteger(s.typeStyles);
    for (std::uint32_t i = 0; i < s.typeStyles; ++i) {
        w.WriteUnsignedInteger(232);
        w.WriteUnsignedInteger(0);
    }
    w.WriteBoolean(true); // late flag (8137)
}

TEST(KvSceneReadTest, SceneDisplayParameters) {
    ScopedSurfaceReader surfaces;
    PrcTestWriter w;
    SceneBits bits;
    bits.lightCount = 3;
    WriteScene(w, bits, 3);
    const std::uint64_t size = w.GetBitCount();
    HeadReader in(w, 8137);
    AddExtensionReadingOneValue(in, 735);
    KvSceneDisplayParameters scene;
    ASSERT_EQ(scene.Read(in.reader), 1);
    EXPECT_EQ(in.Consumed(), size);
    EXPECT_EQ(scene.active, 1);
    EXPECT_EQ(scene.lateFlag, 1);
    // The 735 entry is read past and adds no light.
    ASSERT_EQ(scene.GetLightCount(), 2u);
    EXPECT_EQ(scene.GetLight(0).GetKind(), KvLight::kSpot);
    EXPECT_EQ(scene.GetLight(1).GetKind(), KvLight::kAmbient);
    ASSERT_NE(scene.GetCamera(), nullptr);
    EXPECT_EQ(scene.GetCamera()->position.z, 9.0);
    ASSERT_NE(scene.GetRotationCentre(), nullptr);
    EXPECT_EQ(scene.GetRotationCentre()->x, 1.0);
    // The cylinder between the two planes keeps nothing.
    ASSERT_EQ(scene.GetClippingPlaneCount(), 2u);
    EXPECT_EQ(scene.GetClippingPlane(0).GetTransform().GetOrigin().z, 0.0);
    EXPECT_EQ(scene.GetClippingPlane(1).GetTransform().GetOrigin().z, 2.0);
    EXPECT_EQ(scene.backgroundStyle, 0xFFFF);
    ASSERT_EQ(scene.entityTypes.size(), 1u);
    EXPECT_EQ(scene.entityTypes[0], 232u);
    EXPECT_EQ(scene.typeStyles[0], 0xFFFF);

    // Copies are deep: lights keep their class, the camera and the planes are the copy's own.
    KvSceneDisplayParameters copy(scene);
    ASSERT_EQ(copy.GetLightCount(), 2u);
    EXPECT_NE(&copy.GetLight(0), &scene.GetLight(0));
    EXPECT_EQ(static_cast<const KvSpotLight&>(copy.GetLight(0)).GetFallOffExponent(), 2.0);
    EXPECT_NE(copy.GetCamera(), scene.GetCamera());
    EXPECT_EQ(copy.GetCamera()->position.z, 9.0);
    EXPECT_NE(&copy.GetClippingPlane(1), &scene.GetClippingPlane(1));
    EXPECT_EQ(copy.GetClippingPlane(1).GetTransform().GetOrigin().z, 2.0);
    EXPECT_NE(copy.GetRotationCentre(), scene.GetRotationCentre());
}

TEST(KvSceneReadTest, ClippingPlaneWithoutPlanesIsOneSharedDefault) {
    const KvSceneDisplayParameters a, b;
    const KvgPlane& plane = a.GetClippingPlane(0);
    EXPECT_EQ(&plane, &a.GetClippingPlane(0));
    EXPECT_EQ(&plane, &b.GetClippingPlane(3));
    EXPECT_TRUE(plane.GetTransform().IsIdentity());
}

// Damaged scenes fail with status 1: a light count the stream cannot hold (before any storage), a camera of a
// type the schema does not describe, a clipping surface code no surface reader knows, a light list cut short.
TEST(KvSceneReadTest, DamagedScenesFail) {
    struct Case {
        const char* name;
        SceneBits bits;
        std::uint32_t storedLights;
        bool surfaceReader;
    };
    SceneBits otherCamera;
    otherCamera.cameraType = 999;
    SceneBits noSurfaces;
    const Case cases[] = {
        {"light count", SceneBits{}, 0xFFFFFFFu, true},
        {"light list cut short", SceneBits{}, 3, true},
        {"camera type", otherCamera, 2, true},
        {"unknown surface code", noSurfaces, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScopedSurfaceReader> surfaces;
        if (c.surfaceReader)
            surfaces = std::make_unique<ScopedSurfaceReader>();
        PrcTestWriter w;
        WriteScene(w, c.bits, c.storedLights);
        HeadReader in(w, 8137);
        AddExtensionReadingOneValue(in, 735);
        KvSceneDisplayParameters scene;
        EXPECT_EQ(scene.Read(in.reader), 0);
        EXPECT_EQ(in.reader.GetStatus(), 1u);
    }
}

// The factories read and drop lights, cameras and scene display parameters whole.
TEST(KvSceneReadTest, FactoriesReadAndDrop) {
    ScopedSurfaceReader surfaces;
    for (std::uint32_t type : {731u, 734u, 741u}) {
        SCOPED_TRACE(type);
        PrcTestWriter w;
        if (type == 741) {
            SceneBits bits;
            bits.lightCount = 1;
            WriteScene(w, bits, 1);
        } else {
            WriteLight(w, type, false);
        }
        const std::uint64_t size = w.GetBitCount();
        HeadReader in(w, 8137);
        if (type != 741) {
            std::uint32_t code = 0;
            ASSERT_TRUE(in.reader.ReadUnsignedInteger(code));
        }
        bool done = false;
        EXPECT_TRUE(SkipEntityByType(in.reader, type, done));
        EXPECT_TRUE(done);
        EXPECT_EQ(in.Consumed(), size);
    }
}

// The scene, its lights and its camera register themselves while they are read and the scene keeps copies; once
// the scene is dropped, a reference to any of them finds a live object or none.
TEST(KvSceneReadTest, ReferencesToSceneEntriesFindLiveObjectsOrNone) {
    PrcTestWriter w;
    WritePrcBaseRecord(w, true, 40);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(732);
    WritePrcBaseRecord(w, true, 41);
    for (int i = 0; i < 3; ++i)
        w.WriteUnsignedInteger(0);
    WriteVector(w, 1, 2, 3);
    for (int i = 0; i < 3; ++i)
        w.WriteDouble(0.5);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(742);
    WritePrcBaseRecord(w, true, 42);
    WriteCameraFields(w, false, {7, 8, 9, 0, 0, 0, 0, 0, 1}, {0.5, 0.5, 1.0, 0.0, 50.0, 1.0});
    w.WriteBoolean(false);     // rotation centre
    w.WriteUnsignedInteger(0); // clipping planes
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0); // per-type styles
    w.WriteBoolean(false);     // late flag
    HeadReader in(w, 8137);
    {
        // Read as the tree reads it, held by a counted handle that is then dropped.
        KvHandleT<KvSceneDisplayParameters> scene(new KvSceneDisplayParameters);
        ASSERT_EQ(scene->Read(in.reader), 1);
        ASSERT_EQ(scene->GetLightCount(), 1u);
        ASSERT_NE(scene->GetCamera(), nullptr);
    }
    const std::map<std::uint32_t, std::uint32_t> entries = {{741, 40}, {732, 41}, {742, 42}};
    KvHandleT<KvProductOccurence> owner(new KvProductOccurence);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.first);
        KvPRCAllBase* target = nullptr;
        ASSERT_EQ(ReadLocalReference(in.context, entry.first, entry.second, owner.Get(), target), 1);
        if (target) {
            EXPECT_EQ(target->GetPRCType(), entry.first);
        }
    }
}

} // namespace
