// The host's scene objects as the plug-in reaches them: named operations in the host's slot order (slot numbers in
// comments) and the public fields the plug-in reads or writes (host byte offsets in comments).
#pragma once

#include "sdk/J5Collection.h"
#include "sdk/J5HostTypes.h"
#include "sdk/J5RefSource.h"

#include <cstdint>

class MATRIX3D;
class j5_STREAM;
class HostMaterial;
class HostCamera;

// Meshes and sprites: what a node shows.
class HostGeometry : public j5_REFSOURCE {
public:
    // slot 17: whether it holds positions.
    virtual bool HasPositions() = 0;
};

class HostNode : public j5_REFSOURCE {
public:
    virtual void SetName(const char16_t* name) = 0;                    // slot 19
    virtual int GetName(char16_t* buffer, int capacity) = 0;           // slot 21: the length copied
    virtual void Op22(std::int64_t value) = 0;                         // slot 22
    virtual void SetMatrixValues(const double* values) = 0;            // slot 35: 16 doubles, row by row
    virtual void SetMatrix(const MATRIX3D* matrix, int mode) = 0;      // slot 37: the local matrix
    virtual void GetMatrix(MATRIX3D* matrix, int mode) = 0;            // slot 38: the local matrix
    virtual void GetWorldMatrix(MATRIX3D* matrix, int mode) = 0;       // slot 39
    virtual void AttachToParent(HostNode* parent) = 0;                 // slot 47
    virtual void RemoveChild(HostNode* child) = 0;                     // slot 48
    virtual void AttachGeometry(HostGeometry* geometry) = 0;           // slot 50: a mesh or a sprite (or null)
    virtual void* GetInterface(int kind) = 0;                          // slot 60: 1 its mesh, 4 its camera
    virtual void MarkWithToken(const std::uint8_t* token, int on) = 0; // slot 64

    std::uint32_t namedFlag = 0;      // 0x4C: 1 once the plug-in has named the node
    std::uint32_t displayFlags = 0;   // 0x74: bit 0 hidden, 0x100 marked by the view pass, 0x40000 placeholder
    HostNode* parent = nullptr;       // 0x7C
    HostNode* nextSibling = nullptr;  // 0x84
    HostNode* firstChild = nullptr;   // 0x94
    HostGeometry* geometry = nullptr; // 0xC4
    std::uint32_t savedBoxSize = 0;   // 0x10C: 24 while a saved box is held
    float* savedBox = nullptr;        // 0x110: six floats from std::malloc, freed by the host with the node
    float size[3] = {};               // 0x120: the node's extent on each axis
};

class HostMesh : public HostGeometry {
public:
    virtual HostMesh* Copy(int mode) = 0;                                           // slot 25: a new copy
    virtual void SetMaterial(HostMaterial* material) = 0;                           // slot 59
    virtual void SetFaceGroupCount(std::uint32_t n) = 0;                            // slot 65
    virtual void EndFaceGroup(std::uint32_t group, std::uint32_t triangle) = 0;     // slot 66
    virtual void AllocateLines(std::uint32_t n, int perLine, int keep) = 0;         // slot 67
    virtual void AllocateLineColours() = 0;                                         // slot 69
    virtual void AllocatePositions(std::uint32_t n, int keep) = 0;                  // slot 70
    virtual void AllocateTextureCoordinates(std::uint32_t n, int keep) = 0;         // slot 71
    virtual void AllocateNormals(std::uint32_t n, int keep) = 0;                    // slot 72
    virtual void AllocateColours(std::uint32_t n, int keep) = 0;                    // slot 73
    virtual void AllocateTriangles(std::uint32_t n, int perTriangle, int keep) = 0; // slot 74
    virtual void UseTextureIndices(int on, int keep) = 0;                           // slot 75
    virtual void UseNormalIndices(int on, int keep) = 0;                            // slot 76
    virtual void UseColourIndices(int on, int keep) = 0;                            // slot 77
    virtual void AllocateTriangleMaterials() = 0;                                   // slot 79
    virtual void AllocateTriangleColours() = 0;                                     // slot 82
    virtual void Update() = 0;                                                      // slot 93: the filling is complete
    virtual void Op95(int value) = 0;                                               // slot 95
    virtual void AllocateColourAlpha() = 0;                                         // slot 100
    virtual void Op111(int kind, int value) = 0; // slot 111: before data of a kind is rewritten

    std::uint32_t flagWord = 0;                      // 0x7c: 0x10000 for a mesh boxed at a screen anchor
    HostMaterial* material = nullptr;                // 0x90
    std::uint8_t hasEdgeLines = 0;                   // 0x98
    float* positions = nullptr;                      // 0x9a: 3 floats a point
    std::uint32_t pointCount = 0;                    // 0xa2
    float* colourAlpha = nullptr;                    // 0xa6: 1 float a colour
    float* textureCoordinates = nullptr;             // 0xae: 2 floats a coordinate
    float* normals = nullptr;                        // 0xba: 3 floats a normal
    std::uint32_t normalCount = 0;                   // 0xc2
    float* colours = nullptr;                        // 0xc6: 3 floats a colour
    std::uint32_t colourCount = 0;                   // 0xce
    float* triangleColours = nullptr;                // 0xda: 3 floats a triangle
    HostMaterial** triangleMaterials = nullptr;      // 0xfa
    std::uint32_t* triangles = nullptr;              // 0x102: 3 point indices a triangle
    std::uint32_t* triangleTextureIndices = nullptr; // 0x10a: 3 a triangle
    std::uint32_t* triangleNormalIndices = nullptr;  // 0x112: 3 a triangle
    std::uint32_t* triangleColourIndices = nullptr;  // 0x11a: 3 a triangle
    std::uint32_t triangleCount = 0;                 // 0x12a
    std::uint32_t lineCount = 0;                     // 0x136
    float* lineColours = nullptr;                    // 0x13a: 3 floats a line
    std::uint32_t* lines = nullptr;                  // 0x14a: 2 point indices a line
    float boundingBox[6] = {};                       // 0x162: minimum x, y, z, maximum x, y, z
};

// The vertex and edge records an axis-triad sprite hands out.
class HostSpriteVertex {
public:
    float position[3] = {};       // 0x00
    std::uint32_t field18 = 0;    // 0x18
    std::uint8_t field24[8] = {}; // 0x24
    std::uint32_t field2C = 0;    // 0x2C
    float position2[3] = {};      // 0x30: the position again
};

class HostSpriteEdge {
public:
    virtual ~HostSpriteEdge() = default;
    virtual void Op0(int value) = 0;       // slot 0
    HostSpriteVertex** vertices = nullptr; // 0x10: the first vertex at entry offset 0, the second at 0x10
    float colour[3] = {};                  // 0x20
    std::uint32_t field30 = 0;             // 0x30
    std::uint32_t field34 = 0;             // 0x34
};

class HostSprite : public HostGeometry {
public:
    virtual void Op22(std::int64_t value) = 0;           // slot 22
    virtual void SetImageName(const char16_t* name) = 0; // slot 56
    virtual HostSpriteVertex* AddVertex() = 0;           // slot 61
    virtual HostSpriteEdge* AddEdge() = 0;               // slot 63

    float origin[3] = {};             // 0x84
    HostMaterial* material = nullptr; // 0xB4
};

class HostTexture : public j5_REFSOURCE {
public:
    static constexpr std::uint32_t kFlagAlpha = 0x1; // a picture with alpha
    std::uint32_t flags = 0;                         // 0x1E8: kFlagAlpha
};

class HostMaterial : public j5_REFSOURCE {
public:
    virtual void SetName(const char16_t* name) = 0;   // slot 19
    virtual HostTexture* GetChannel(int channel) = 0; // slot 35: null while the channel is not set up

    std::uint64_t field50 = 0; // 0x50: set to 1 right after the material is made
};

class HostLoadOptions : public j5_REFSOURCE {};

class HostImage : public j5_REFSOURCE {
public:
    using j5_REFSOURCE::Load; // the object's own load (slot 15) stays callable beside the image's
    // slot 19: loads the image from a stream in the format the 16-byte identifier names.
    virtual bool Load(j5_STREAM* stream, const void* formatId, HostLoadOptions* options) = 0;
};

// The camera interface of a "j5_camera" node (its interface 4).
class HostCamera : public j5_REFSOURCE {
public:
    virtual void SetPosition(const float* point) = 0;                   // slot 56
    virtual void SetTarget(const float* point) = 0;                     // slot 58
    virtual void SetUpPoint(const float* point) = 0;                    // slot 60
    virtual void SetFieldOfView(float radians) = 0;                     // slot 64
    virtual void SetNearFar(float nearDistance, float farDistance) = 0; // slot 68
    virtual void SetOrthographic(std::uint8_t on) = 0;                  // slot 73
    virtual void SetClippingPlane(const MATRIX3D* plane) = 0;           // slot 78
};

// The import context: the scene being built, its collections and its parameters.
class HostImportContext : public j5_REFSOURCE {
public:
    using j5_REFSOURCE::Notify; // the object's own notification (slot 13) stays callable beside the scene's
    virtual void Op22(std::int64_t value) = 0;                                               // slot 22
    virtual bool GetVisibleBox(float* box, const MATRIX3D* matrix, int a, int flags) = 0;    // slot 43
    virtual HostNode* MakeNode(std::uint64_t a, std::uint64_t b, const char* className) = 0; // slot 45
    virtual void RemoveNode(HostNode* node) = 0;                                             // slot 48
    virtual void ResetViewState(int value) = 0;                                              // slot 65
    virtual void HandOutViewTokens(std::uint8_t* first, std::uint8_t* second) = 0;           // slot 68
    virtual void RegisterViewNode(HostNode* node, const std::uint8_t* token) = 0;            // slot 69
    virtual void GiveBackToken(const std::uint8_t* token) = 0;                               // slot 72
    virtual HostGeometry* MakeObject(const char* className) = 0;         // slot 83: "j5_mesh", "j5_sprite"
    virtual HostMaterial* MakeMaterial(int value) = 0;                   // slot 84
    virtual void UpdateSceneBox(int value) = 0;                          // slot 114
    virtual void Op123(double value) = 0;                                // slot 123
    virtual void Notify(int code) = 0;                                   // slot 206
    virtual j5_COLLECTION* GetTokenNodes(const std::uint8_t* token) = 0; // slot 224

    float sceneBox[6] = {};             // 204: minimum x, y, z, maximum x, y, z
    j5_COLLECTION* nodes = nullptr;     // 320: the import's scene objects
    j5_COLLECTION* materials = nullptr; // 344: entry 0 before the first material made
};
