// The test host's scene objects: each keeps what the plug-in gives it, logs the slots it is called through and can
// be told to refuse a slot.
#pragma once

#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/ImporterRecord.h"
#include "sdk/J5Registry.h"
#include "sdk/J5Stream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TestHostScene;

// A text between double quotes with '"' and '\\' escaped, as the dump prints texts so that it parses back.
std::string QuoteForDump(const std::string& text);

// One parameter as the host keeps it: the value decoded at the call (pointers are not kept).
struct TestHostParam {
    int type = 0;
    std::uint64_t raw = 0; // the value or the word the pointer gave
    std::string text;      // decoded for the dump
    bool known = true;     // an id the plug-in is known to set on this kind of object
};

// What every test host object shares: parameters, the call log and refused slots.
class TestHostObjectState {
public:
    std::map<int, TestHostParam> params;
    std::vector<int> calls;
    std::set<int> refused;

    bool Call(int slot) {
        calls.push_back(slot);
        return refused.count(slot) == 0;
    }
};

// A byte stream over memory; its chunked operations read and write plain little-endian values without chunks.
class TestHostStream : public j5_STREAM {
public:
    explicit TestHostStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    virtual ~TestHostStream() = default;

    void DeleteThis() override { delete this; }
    std::uint32_t Seek(std::int64_t offset, int origin) override;
    std::uint32_t Tell() override { return static_cast<std::uint32_t>(position_); }
    std::uint64_t Write(const void* bytes, std::uint64_t size) override;
    std::uint64_t Read(void* buffer, std::uint64_t size, std::uint64_t count) override;

    void ReadBytes(void* buffer, std::uint32_t count) override { Read(buffer, count, 1); }
    void WriteBytes(const void* buffer, std::uint32_t count) override { Write(buffer, count); }
    void WriteU16(std::uint16_t value) override { Write(&value, 2); }
    std::uint16_t ReadU16() override;
    void WriteU32(std::uint32_t value) override { Write(&value, 4); }
    std::uint32_t ReadU32() override;
    std::uint16_t OpenNextChunk(int) override { return 0; }
    bool HasMoreChunks() override { return false; }
    void BeginChunk(std::uint16_t) override {}
    void EndChunk() override {}
    std::uint32_t GetChunkSize() override { return 0; }
    std::uint8_t ReadItems(void* buffer, std::uint32_t count, std::uint32_t itemSize) override {
        return Read(buffer, itemSize, count) == count;
    }
    std::uint8_t WriteItems(const void* buffer, std::uint32_t count, std::uint32_t itemSize) override {
        return Write(buffer, std::uint64_t(count) * itemSize) == std::uint64_t(count) * itemSize;
    }
    void SaveObject(j5_EXTENSION*, j5_CONTEXT, std::uint16_t) override {}
    j5_EXTENSION* LoadObject(j5_CONTEXT) override { return nullptr; }
    void WriteFloat(float value) override { Write(&value, 4); }
    float ReadFloat() override;

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // A read that would take the byte count read so far past `n` comes back short.
    void ShortReadAfter(std::uint64_t n) { shortAfter_ = n; }
    // A read that would take the byte count read so far past `n` throws.
    void ThrowAfter(std::uint64_t n) { throwAfter_ = n; }

    TestHostObjectState state;

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
    std::uint64_t delivered_ = 0;
    std::uint64_t shortAfter_ = UINT64_MAX;
    std::uint64_t throwAfter_ = UINT64_MAX;
};

// The exception the test host's stream throws when told to.
struct TestHostStreamException {};

class TestHostNode final : public HostNode {
public:
    explicit TestHostNode(TestHostScene* scene, int number, std::string className)
        : scene_(scene), number_(number), className_(std::move(className)) {}

    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "j5_node"; }
    std::uint64_t SetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    std::uint64_t GetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    void SetName(const char16_t* name) override;
    int GetName(char16_t* buffer, int capacity) override;
    void Op22(std::int64_t) override { state.Call(22); }
    void SetMatrixValues(const double* values) override;
    void SetMatrix(const MATRIX3D* matrix, int mode) override;
    void GetMatrix(MATRIX3D* matrix, int mode) override;
    void GetWorldMatrix(MATRIX3D* matrix, int mode) override;
    void AttachToParent(HostNode* parent) override;
    void RemoveChild(HostNode* child) override;
    void AttachGeometry(HostGeometry* geometry) override;
    void* GetInterface(int kind) override;
    void MarkWithToken(const std::uint8_t* token, int on) override;

    int Number() const { return number_; }
    const std::string& ClassName() const { return className_; }
    const std::u16string& Name() const { return name_; }
    const double* Matrix() const { return matrix_; }
    std::vector<TestHostNode*> Children() const;
    // Every geometry attached, in order (the last one is the node's geometry).
    const std::vector<HostGeometry*>& Attached() const { return attached_; }
    HostCamera* Camera() const { return camera_; }
    const std::set<int>& Tokens() const { return tokens_; }
    // Drops the mark of one token.
    void ClearToken(int token) { tokens_.erase(token); }
    // The visibility the plug-in set (parameter 100; 1 when never set).
    int Visibility() const;
    // Sets visibility and matrix as the host does when it restores a view state.
    void RestoreState(int visible, const double* matrix);
    // The attribute root the importer offered (parameter 128), or null.
    j5_EXTENSION* AttributeRoot() const { return root_; }

    TestHostObjectState state;

private:
    ~TestHostNode();
    void Detach();

    TestHostScene* scene_;
    int number_;
    std::string className_;
    std::u16string name_;
    double matrix_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<HostGeometry*> attached_;
    HostCamera* camera_ = nullptr;
    std::set<int> tokens_;
    j5_EXTENSION* root_ = nullptr;
    // The last child attached, so that appending takes constant time; checked before use, as the plug-in may
    // read the child links but the list is only changed here.
    TestHostNode* lastChild_ = nullptr;
};

class TestHostMesh final : public HostMesh {
public:
    TestHostMesh(TestHostScene* scene, int number) : scene_(scene), number_(number) {}

    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "j5_mesh"; }
    std::uint64_t SetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    std::uint64_t GetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    bool HasPositions() override;
    HostMesh* Copy(int mode) override;
    void SetMaterial(HostMaterial* m) override;
    void SetFaceGroupCount(std::uint32_t n) override;
    void EndFaceGroup(std::uint32_t group, std::uint32_t triangle) override;
    void AllocateLines(std::uint32_t n, int perLine, int keep) override;
    void AllocateLineColours() override;
    void AllocatePositions(std::uint32_t n, int keep) override;
    void AllocateTextureCoordinates(std::uint32_t n, int keep) override;
    void AllocateNormals(std::uint32_t n, int keep) override;
    void AllocateColours(std::uint32_t n, int keep) override;
    void AllocateTriangles(std::uint32_t n, int perTriangle, int keep) override;
    void UseTextureIndices(int on, int keep) override;
    void UseNormalIndices(int on, int keep) override;
    void UseColourIndices(int on, int keep) override;
    void AllocateTriangleMaterials() override;
    void AllocateTriangleColours() override;
    void Update() override;
    // The box of the positions, as the finishing call makes it; the host makes it at the end of the import for the
    // meshes that were never finished (stored wires and points).
    void ComputeBoundingBox();
    bool HasBoundingBox() const { return boxComputed_; }
    void Op95(int value) override;
    void AllocateColourAlpha() override;
    void Op111(int kind, int value) override;

    int Number() const { return number_; }
    std::uint32_t TextureCount() const { return textureCount_; }
    const std::vector<std::uint32_t>& FaceGroupEnds() const { return groupEnds_; }
    // The values slot 95 was called with, in order.
    const std::vector<int>& Op95Values() const { return op95_; }
    // Bytes of the arrays it holds.
    std::uint64_t ArrayBytes() const;

    TestHostObjectState state;
    // The calls of slots 25, 95 and 111 with their arguments, as "25(4)", in call order.
    std::vector<std::string> argumentCalls;

private:
    ~TestHostMesh();
    template <typename T> void Grow(T*& array, std::uint32_t oldCount, std::uint32_t newCount, int keep);

    TestHostScene* scene_;
    int number_;
    std::uint32_t textureCount_ = 0;
    bool boxComputed_ = false;
    std::vector<std::uint32_t> groupEnds_;
    std::vector<int> op95_;
};

class TestHostSprite final : public HostSprite {
public:
    TestHostSprite(TestHostScene* scene, int number) : scene_(scene), number_(number) {}

    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "j5_sprite"; }
    std::uint64_t SetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    bool HasPositions() override { return state.Call(17) && !vertices_.empty(); }
    void Op22(std::int64_t) override { state.Call(22); }
    void SetImageName(const char16_t* name) override;
    HostSpriteVertex* AddVertex() override;
    HostSpriteEdge* AddEdge() override;

    int Number() const { return number_; }
    size_t VertexCount() const { return vertices_.size(); }
    size_t EdgeCount() const { return edges_.size(); }
    const HostSpriteVertex& Vertex(size_t i) const { return *vertices_.at(i); }
    const HostSpriteEdge& Edge(size_t i) const { return *edges_.at(i); }

    TestHostObjectState state;

private:
    ~TestHostSprite();
    TestHostScene* scene_;
    int number_;
    std::u16string imageName_;
    std::vector<std::unique_ptr<HostSpriteVertex>> vertices_;
    std::vector<std::unique_ptr<HostSpriteEdge>> edges_;
};

class TestHostTexture final : public HostTexture {
public:
    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "j5_texture"; }
};

class TestHostMaterial final : public HostMaterial {
public:
    TestHostMaterial(TestHostScene* scene, int number) : scene_(scene), number_(number) {}

    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "j5_material"; }
    std::uint64_t SetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    std::uint64_t GetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    void SetName(const char16_t* name) override;
    HostTexture* GetChannel(int channel) override;

    int Number() const { return number_; }
    const std::u16string& Name() const { return name_; }
    // The bitmap handed to a channel (header and rows), empty when none.
    std::vector<std::uint8_t> Bitmap(int channel) const {
        auto it = bitmaps_.find(channel);
        return it == bitmaps_.end() ? std::vector<std::uint8_t>() : it->second;
    }

    TestHostObjectState state;

private:
    ~TestHostMaterial();
    std::map<int, std::vector<std::uint8_t>> bitmaps_;
    TestHostScene* scene_;
    int number_;
    std::u16string name_;
    std::map<int, TestHostTexture*> channels_;
    std::vector<HostImage*> images_; // images handed over as channel parameters, one reference each
};

class TestHostLoadOptions final : public HostLoadOptions {
public:
    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "j5_loadoptions"; }
};

class TestHostImage final : public HostImage {
public:
    explicit TestHostImage(int number) : number_(number) {}
    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "j5_image"; }
    bool Load(j5_STREAM* stream, const void* formatId, HostLoadOptions* options) override;

    int Number() const { return number_; }
    const std::string& Format() const { return format_; }
    // The encoded bytes it was loaded from.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    TestHostObjectState state;

private:
    int number_;
    std::string format_;
    std::vector<std::uint8_t> bytes_;
};

class TestHostCamera final : public HostCamera {
public:
    TestHostCamera(TestHostScene* scene, int number) : scene_(scene), number_(number) {}
    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "j5_camera"; }
    std::uint64_t SetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    void SetPosition(const float* p) override;
    void SetTarget(const float* p) override;
    void SetUpPoint(const float* p) override;
    void SetFieldOfView(float radians) override;
    void SetNearFar(float n, float f) override;
    void SetOrthographic(std::uint8_t on) override;
    void SetClippingPlane(const MATRIX3D* plane) override;

    int Number() const { return number_; }
    std::string Describe() const;

    float position[3] = {}, target[3] = {}, up[3] = {};
    float fieldOfView = 0, nearDistance = 0, farDistance = 0;
    int orthographic = -1;
    int clippingPlanes = 0;
    TestHostObjectState state;

private:
    TestHostScene* scene_;
    int number_;
};

class TestHostImportContext final : public HostImportContext {
public:
    explicit TestHostImportContext(TestHostScene* scene);

    void DeleteThis() override { delete this; }
    const char* GetTypeName() override { return "j5_importcontext"; }
    std::uint64_t SetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    std::uint64_t GetParam(int id, std::uint64_t value, j5_VALUETYPE type) override;
    void Op22(std::int64_t) override { state.Call(22); }
    bool GetVisibleBox(float* box, const MATRIX3D* matrix, int a, int flags) override;
    HostNode* MakeNode(std::uint64_t a, std::uint64_t b, const char* className) override;
    void RemoveNode(HostNode* node) override;
    void ResetViewState(int) override { state.Call(65); }
    void HandOutViewTokens(std::uint8_t* first, std::uint8_t* second) override;
    void RegisterViewNode(HostNode* node, const std::uint8_t* token) override;
    void GiveBackToken(const std::uint8_t* token) override;
    HostGeometry* MakeObject(const char* className) override;
    HostMaterial* MakeMaterial(int value) override;
    void UpdateSceneBox(int value) override;
    void Op123(double) override { state.Call(123); }
    void Notify(int code) override;
    j5_COLLECTION* GetTokenNodes(const std::uint8_t* token) override;

    const std::vector<int>& NotifyCodes() const { return notifies_; }
    // The parameter ids set, in call order.
    std::vector<int> setOrder;
    // One node of a view state: its visibility and local matrix when the camera was registered.
    struct ViewEntry {
        int node = 0;
        int visible = 1;
        double matrix[16] = {};
    };
    // A camera registered through slot 69 with the nodes marked with its token.
    struct ViewState {
        int camera = 0;
        int token = 0;
        std::vector<ViewEntry> entries;
    };
    std::vector<ViewState> viewStates;
    // The view states as the dump prints them, one line each.
    std::vector<std::string> viewSnapshots;

    TestHostObjectState state;

private:
    ~TestHostImportContext();
    // The box of the visible meshes in world space; with skipUnbounded, nodes whose display word has 0x40000 are
    // left out, as the scene box leaves them out. False when no point counts.
    bool ComputeBox(float* box, bool skipUnbounded) const;
    TestHostScene* scene_;
    struct BaseState {
        int visible;
        double matrix[16];
    };
    std::vector<int> notifies_;
    std::uint8_t nextToken_ = 1;
    // The token of the scene's own state and the state of the nodes it marked.
    static constexpr int kBaseToken = 0xFF;
    std::map<TestHostNode*, BaseState> base_;

public:
    // A node marked with the base token: its state is kept for the next hand-out.
    void KeepBaseState(TestHostNode* node, int token);
};

class TestHostRegistry : public j5_REGISTRY {
public:
    virtual ~TestHostRegistry() = default;

public:
    std::uintptr_t RegisterModule(void* moduleHandle) override;
    const char16_t* GetModuleText(std::uintptr_t moduleId, int index) override;
    std::uint64_t RegisterImporter(const ImporterRecord* record) override;
    std::uint64_t RegisterPlugin(void* moduleHandle, const char16_t* name, const j5_GUID* classId) override;
    HostImage* MakeImage() override;
    j5_STREAM* MakeMemoryStream(std::uint64_t a, std::uint64_t b, std::uint32_t mode) override;
    int Log(int level, const char* text) override;
    HostLoadOptions* MakeLoadOptions(std::uint64_t a, std::uint64_t b) override;

    static constexpr std::uintptr_t kModuleId = 0x5a17;
    static constexpr const char16_t* kPluginText = u"vorq PRC import plug-in";
    static constexpr const char16_t* kImporterText = u"PRC files (ISO 14739-1)";

    // The record as registered, its texts copied.
    struct Importer {
        ImporterRecord record;
        std::u16string extension, description;
        std::string signature;
    };
    std::vector<Importer> importers;
    std::vector<std::string> calls;    // "slot(arguments)" in call order
    std::vector<std::string> logLines; // "level: text"
    std::set<int> refused;
    std::set<int> throwing; // slots that throw TestHostStreamException when called
    int images = 0;
};

// Everything one import made: the objects by kind in creation order.
class TestHostScene {
public:
    ~TestHostScene();
    int EntityNumber(std::uint64_t address);
    std::vector<TestHostNode*> nodes;
    std::vector<TestHostMesh*> meshes;
    std::vector<TestHostSprite*> sprites;
    std::vector<TestHostMaterial*> materials;
    std::vector<TestHostCamera*> cameras;
    std::map<std::uint64_t, int> entities;
    // Slots each kind of object refuses ("context", "node", "mesh", "sprite", "material"), set before the import.
    std::map<std::string, std::set<int>> refused;
    TestHostImportContext* context = nullptr;
    // Bytes of the arrays the meshes hold now, and the most they held at once.
    std::uint64_t meshArrayBytes = 0;
    std::uint64_t meshArrayPeak = 0;
    void CountMeshArrays(std::uint64_t added, std::uint64_t removed);
};
