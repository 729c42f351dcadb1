/*
 * Plays the host's side of a plug-in interface in memory, so that what an importer does can be
 * recorded and printed. A registry takes the registrations and makes streams and images; the
 * import context makes nodes, meshes, sprites and materials, which the shared TestHostScene lists
 * and releases at its end. Most methods first pass their number to state.Call and return without
 * effect when it answers false, so a caller must expect zero or null. Parameters go through
 * DecodeFor, which keeps a raw value and a printable text. Marked nodes and view tokens tie the
 * nodes to the context's view snapshots.
 */
#include "platform/testhost/TestHostObjects.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

// Puts a backslash before quotes and backslashes, so the end of the text stays unambiguous in a
// dump: the three characters a"b come out as "a\"b".
std::string QuoteForDump(const std::string& text) {
    std::string s = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            s += '\\';
        s += c;
    }
    return s + "\"";
}

namespace {

std::string Float(double v) {
    if (v == 0)
        v = 0; // -0 prints as 0
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string Hex(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string Floats(const float* f, int n) {
    std::string s = "(";
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + Float(f[i]);
    return s + ")";
}

// Copies the bytes instead of converting the number, so 1.0f gives 0x3f800000. The result is
// widened to 64 bits with the upper half zero, ready for a parameter's raw field.
std::uint64_t FloatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The class a parameter is set on. It is needed beside the id because one id can carry different
// things: 515 is a camera when set on a node and a node when set on a camera.
enum class Kind { Context, Node, Mesh, Sprite, Material, Camera };

// Decodes one parameter as the host takes it: value type 1 passes values or addresses depending on the id,
// 2 a word or an entity, 3 the address of a float, 12 a narrow text, 14 a {size, text} record.
TestHostParam Decode(Kind kind, int id, std::uint64_t value, int type, TestHostScene* scene) {
    TestHostParam p;
    p.type = type;
    // The raw value starts as the word passed in. Where that word is the address of a float or of
    // a single word, the branches below replace it by the bits found there, so a later GetParam
    // does not hand out an address that may have gone stale.
    p.raw = value;
    const void* ptr = reinterpret_cast<const void*>(value);
    // Host objects handed over as parameters print by their number: a material channel's image, a camera link.
    if (kind == Kind::Material && id >= 0x4001 && (id - 0x4001) % 256 == 10) {
        // The word must have been made from a HostImage pointer. The cast goes back through that
        // same base before stepping down to the test class, as the two addresses need not be
        // equal.
        auto* image = static_cast<TestHostImage*>(reinterpret_cast<HostImage*>(value));
        p.text = image ? "image#" + std::to_string(image->Number()) + ":" + image->Format() : "null";
        return p;
    }
    // A channel's bitmap is a global-memory block: its address differs from run to run.
    if (kind == Kind::Material && id >= 0x4001 && (id - 0x4001) % 256 == 8) {
        p.text = value ? "bitmap" : "null";
        return p;
    }
    // The camera link: a view node names its camera, a camera its view node.
    if (id == 515 && kind == Kind::Camera) {
        auto* node = static_cast<TestHostNode*>(reinterpret_cast<HostNode*>(value));
        p.text = node ? "node#" + std::to_string(node->Number()) : "null";
        return p;
    }
    if (id == 515 && kind == Kind::Node) {
        auto* camera = static_cast<TestHostCamera*>(reinterpret_cast<HostCamera*>(value));
        p.text = camera ? "cam#" + std::to_string(camera->Number()) : "null";
        return p;
    }
    // A null address is printed as "null" but leaves 0 in raw, the same bits as a real 0.0; the
    // text alone tells the two apart.
    if (type == 3) {
        float f = ptr ? *static_cast<const float*>(ptr) : 0.0f;
        p.raw = FloatBits(f);
        p.text = ptr ? Float(f) : "null";
        return p;
    }
    if (type == 12) {
        p.text = ptr ? QuoteForDump(static_cast<const char*>(ptr)) : "null";
        return p;
    }
    if (type == 14) {
        // A packed 12-byte record: the byte count of the text with its terminator, then the text pointer.
        std::uint32_t size = 0;
        // The text pointer sits at offset 4, where an eight-byte pointer is not aligned, so both
        // fields are copied out with memcpy rather than read through a struct.
        const char* text = nullptr;
        if (ptr) {
            std::memcpy(&size, ptr, 4);
            std::memcpy(&text, static_cast<const char*>(ptr) + 4, sizeof text);
        }
        // The stored size includes the terminator: 6 stands for the five characters of "hello". A
        // size of 0 gives an empty text, as subtracting 1 from it would wrap around.
        p.text = text ? QuoteForDump(std::string(text, size ? size - 1 : 0)) : "null";
        return p;
    }
    if (type == 2) {
        // An entity is known by its address, which changes between runs, so the scene's running
        // number is printed instead.
        if (kind == Kind::Node && id == 41001) {
            p.text = "e" + std::to_string(scene->EntityNumber(value));
            return p;
        }
        p.text = kind == Kind::Node && id == 80 ? Hex(static_cast<std::uint32_t>(value))
                                                : std::to_string(static_cast<std::uint32_t>(value));
        return p;
    }
    // Type 1 does not say whether the word is a value or an address, so the id decides. A null
    // word fails the three address tests and is printed as the plain number 0. For the three
    // floats raw keeps the address, since they do not fit into one word.
    if (type == 1) {
        bool floatAddress = (kind == Kind::Context && id == 1025);
        bool wordAddress = id == 513;
        bool tripleAddress = kind == Kind::Material && (id == 200 || id == 201 || id == 202 || id == 215);
        if (floatAddress && ptr) {
            float f = *static_cast<const float*>(ptr);
            p.raw = FloatBits(f);
            p.text = Float(f);
        } else if (wordAddress && ptr) {
            std::uint32_t w = *static_cast<const std::uint32_t*>(ptr);
            p.raw = w;
            p.text = Hex(w);
        } else if (tripleAddress && ptr) {
            p.text = Floats(static_cast<const float*>(ptr), 3);
        } else {
            p.text = std::to_string(value);
        }
        return p;
    }
    p.text = Hex(value);
    return p;
}

// This list guards Decode, which follows addresses for some ids. Adding an id here means its value
// will be read the way Decode reads that id and type, so both have to be changed together.
bool IsKnown(Kind kind, int id) {
    switch (kind) {
    case Kind::Context:
        return id == 1025 || id == 1056 || id == 513 || (id >= 43001 && id <= 43005) || id == 43010;
    case Kind::Node:
        // 223 on the nodes of finished markup meshes.
        return id == 41001 || id == 513 || id == 100 || id == 80 || id == 43010 || id == 515 || id == 600 ||
               id == 601 || id == 128 || id == 223;
    case Kind::Mesh:
        return id == 223 || id == 234 || id == 300;
    case Kind::Sprite:
        return id == 223;
    case Kind::Material:
        // The channel test looks at the low byte: 0x4001 to 0x4010 belong to channel 0 and 0x4101
        // to 0x4110 to channel 1, while 0x4011 is not known.
        return id == 200 || id == 201 || id == 202 || id == 215 || id == 221 || id == 210 || id == 235 || id == 234 ||
               id == 204 || id == 217 || (id >= 0x4001 && (id & 0xFF) >= 1 && (id & 0xFF) <= 0x10);
    case Kind::Camera:
        return id == 502 || id == 510 || id == 511 || id == 515;
    }
    return false;
}

// Known ids are decoded; any other is kept as its raw value.
TestHostParam DecodeFor(Kind kind, int id, std::uint64_t value, int type, TestHostScene* scene) {
    // An unknown id is never dereferenced, even when its type suggests an address; it is marked
    // with known = false and printed in hex.
    if (IsKnown(kind, id))
        return Decode(kind, id, value, type, scene);
    TestHostParam p;
    p.type = type;
    p.raw = value;
    p.text = Hex(value);
    p.known = false;
    return p;
}

// Compared bytewise in RegisterViewNode, where it decides whether a node's matrix is worth
// printing.
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Computes a times b for 4 by 4 matrices stored row after row. The sum is built in a local array
// because the caller may pass the same matrix as input and output, as GetWorldMatrix does; writing
// straight to out would spoil elements that are still to be read.
void Multiply(const double* a, const double* b, double* out) {
    double r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[4 * i + k] * b[4 * k + j];
            r[4 * i + j] = s;
        }
    std::memcpy(out, r, sizeof r);
}

} // namespace

// ---- stream

std::uint32_t TestHostStream::Seek(std::int64_t offset, int origin) {
    // The answer of state.Call is not used in the stream's methods, so refusing a number has no
    // effect on them here. Failures of Read are steered by throwAfter_ and shortAfter_ instead.
    state.Call(10);
    std::int64_t base = origin == 0   ? 0
                        : origin == 1 ? static_cast<std::int64_t>(position_)
                                      : static_cast<std::int64_t>(bytes_.size());
    std::int64_t target = base + offset;
    // The end itself is a valid target: with 10 bytes, offsets 0 to 10 are accepted and 11 is
    // refused. A refused seek leaves the position as it was. Read relies on the position not
    // passing the end, because it subtracts it from the size without a sign.
    if (target < 0 || target > static_cast<std::int64_t>(bytes_.size()))
        return 0xFFFFFFFFu;
    position_ = static_cast<std::uint64_t>(target);
    return 0;
}

std::uint64_t TestHostStream::Write(const void* bytes, std::uint64_t size) {
    state.Call(16);
    const std::uint8_t* b = static_cast<const std::uint8_t*>(bytes);
    // Writing in the middle overwrites, and the buffer grows just by what sticks out: 4 bytes
    // written at position 8 of 10 give 12 bytes.
    if (position_ + size > bytes_.size())
        bytes_.resize(position_ + size);
    std::copy(b, b + size, bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += size;
    return size;
}

// Works like fread: the return value counts whole elements, while the position moves by bytes.
// With 10 bytes left, a read of 3 elements of 4 bytes copies all 10 and returns 2.
std::uint64_t TestHostStream::Read(void* buffer, std::uint64_t size, std::uint64_t count) {
    state.Call(46);
    std::uint64_t want = size * count;
    // Tested before anything is copied, so a read that throws leaves the buffer, the position and
    // the running total unchanged. The test uses the amount asked for, not the amount that is
    // there.
    if (delivered_ + want > throwAfter_)
        throw TestHostStreamException();
    std::uint64_t available = bytes_.size() - position_;
    std::uint64_t n = std::min(want, available);
    // Cuts the read at the limit: with shortAfter_ 6 and 4 bytes delivered, a read of 4 gets 2.
    // Once the limit is reached the answer is 0 bytes; the comparison keeps the unsigned
    // difference from wrapping.
    if (delivered_ + want > shortAfter_)
        n = std::min(n, shortAfter_ > delivered_ ? shortAfter_ - delivered_ : 0);
    if (n)
        std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    // Seek does not reset this total, so bytes that are read twice count twice towards both
    // limits.
    delivered_ += n;
    return size ? n / size : 0;
}

// The value starts at zero, so a read at the end of the data returns 0 and a partial one leaves
// the missing bytes zero. The caller gets no other sign of it; the same goes for the two readers
// below. Bytes are taken in the machine's own order.
std::uint16_t TestHostStream::ReadU16() {
    std::uint16_t v = 0;
    Read(&v, 2, 1);
    return v;
}

std::uint32_t TestHostStream::ReadU32() {
    std::uint32_t v = 0;
    Read(&v, 4, 1);
    return v;
}

float TestHostStream::ReadFloat() {
    float v = 0;
    Read(&v, 4, 1);
    return v;
}

// ---- scene

TestHostScene::~TestHostScene() {
    // Gives back the one reference the scene holds on each listed object. This must happen here in
    // the body, while the scene's members still exist, because a mesh that dies reports its array
    // bytes back to the scene.
    for (TestHostNode* n : nodes)
        n->Release();
    for (TestHostMesh* m : meshes)
        m->Release();
    for (TestHostSprite* s : sprites)
        s->Release();
    for (TestHostMaterial* m : materials)
        m->Release();
    for (TestHostCamera* c : cameras)
        c->Release();
    if (context)
        context->Release();
}

// Keeps the running total of mesh array bytes and its highest value. Growth and removal come in
// one call so that the peak sees the net result: replacing 48 bytes by 96 raises the total by 48.
void TestHostScene::CountMeshArrays(std::uint64_t added, std::uint64_t removed) {
    // The removal is capped at what is there, since the total is unsigned: 100 held, 50 added and
    // 200 removed give 0 instead of a huge number.
    meshArrayBytes = meshArrayBytes + added - std::min(removed, meshArrayBytes + added);
    meshArrayPeak = std::max(meshArrayPeak, meshArrayBytes);
}

// Numbers addresses from 1 in the order they are first seen, and gives a known address its old
// number again. Dumps thereby agree between runs as long as the order of first use does. Entries
// must not be erased, because the next number comes from the size of the map.
int TestHostScene::EntityNumber(std::uint64_t address) {
    auto it = entities.find(address);
    if (it != entities.end())
        return it->second;
    int n = static_cast<int>(entities.size()) + 1;
    entities[address] = n;
    return n;
}

// ---- node

TestHostNode::~TestHostNode() {
    if (root_)
        root_->Release();
    // The list can hold null entries, as AttachGeometry stores whatever it is given.
    for (HostGeometry* g : attached_)
        if (g)
            g->Release();
    if (camera_)
        camera_->Release();
    std::free(savedBox);
}

std::uint64_t TestHostNode::SetParam(int id, std::uint64_t value, j5_VALUETYPE type) {
    if (!state.Call(6))
        return 0;
    // This parameter bypasses the params map, so it does not show up among the recorded ones;
    // GetParam answers it from root_ under the same id and type.
    if (id == 128 && type == 15) {
        // The attribute root: the node takes over the reference it is offered.
        if (root_)
            root_->Release();
        root_ = reinterpret_cast<j5_EXTENSION*>(value);
        return 1;
    }
    state.params[id] = DecodeFor(Kind::Node, id, value, type, scene_);
    // Replaces the whole word, bit 0 included, so the later of the two calls for ids 80 and 100
    // decides that bit.
    if (id == 80 && type == 2)
        displayFlags = static_cast<std::uint32_t>(value);
    // Bit 0 of the display word follows the visibility.
    if (id == 100)
        displayFlags = value ? displayFlags & ~1u : displayFlags | 1u;
    return 1;
}

// Answers from the recorded parameter 100 and not from displayFlags. A node on which it was never
// set counts as visible.
int TestHostNode::Visibility() const {
    auto it = state.params.find(100);
    return it == state.params.end() ? 1 : static_cast<int>(it->second.raw != 0);
}

// Puts back a saved visibility and matrix without going through SetParam, so that the host's own
// restoring is neither subject to refusal nor counted as a call.
void TestHostNode::RestoreState(int visible, const double* matrix) {
    // A node that never had parameter 100 and was visible stays without it, so restoring does not
    // add a parameter the importer never set. Hiding always needs the entry, since its absence
    // means visible.
    if (state.params.count(100) || !visible) {
        state.params[100] = DecodeFor(Kind::Node, 100, static_cast<std::uint64_t>(visible), 1, scene_);
        displayFlags = visible ? displayFlags & ~1u : displayFlags | 1u;
    }
    std::memcpy(matrix_, matrix, sizeof matrix_);
}

// Returns the raw word: for a parameter set through the address of a float this is the bit pattern
// of the number. An unset parameter and a refused call both give 0. The attribute root is lent out
// without a new reference.
std::uint64_t TestHostNode::GetParam(int id, std::uint64_t, j5_VALUETYPE type) {
    if (!state.Call(7))
        return 0;
    if (id == 128 && type == 15)
        return reinterpret_cast<std::uint64_t>(root_);
    auto it = state.params.find(id);
    return it == state.params.end() ? 0 : it->second.raw;
}

void TestHostNode::SetName(const char16_t* name) {
    if (state.Call(19))
        name_ = name ? name : u"";
}

// The capacity includes the terminator: the name "mesh" with room for 3 gives "me" and returns 2.
// A missing buffer or a capacity of 0 or less returns 0 and writes nothing.
int TestHostNode::GetName(char16_t* buffer, int capacity) {
    if (!state.Call(21) || !buffer || capacity <= 0)
        return 0;
    int n = static_cast<int>(std::min<size_t>(name_.size(), static_cast<size_t>(capacity - 1)));
    std::copy(name_.begin(), name_.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

void TestHostNode::SetMatrixValues(const double* values) {
    if (state.Call(35) && values)
        std::memcpy(matrix_, values, sizeof matrix_);
}

void TestHostNode::SetMatrix(const MATRIX3D* matrix, int) {
    if (state.Call(37) && matrix)
        std::memcpy(matrix_, matrix, sizeof matrix_);
}

void TestHostNode::GetMatrix(MATRIX3D* matrix, int) {
    if (state.Call(38) && matrix)
        std::memcpy(matrix, matrix_, sizeof matrix_);
}

// Multiplies the node's own matrix by that of its parent, then of the grandparent, up to the root.
// The parents stand on the right because points are treated as row vectors, as ComputeBox does, so
// the innermost matrix acts first.
void TestHostNode::GetWorldMatrix(MATRIX3D* matrix, int) {
    if (!state.Call(39) || !matrix)
        return;
    double world[16];
    std::memcpy(world, matrix_, sizeof world);
    for (HostNode* p = parent; p; p = p->parent)
        Multiply(world, static_cast<TestHostNode*>(p)->matrix_, world);
    std::memcpy(matrix, world, sizeof world);
}

// Takes the node out of its parent's child list and clears its own links. No reference count
// changes here, and there is no state.Call, so other methods can use it without leaving a trace.
void TestHostNode::Detach() {
    if (!parent)
        return;
    // Walks with a pointer to the link instead of to the node, so the first child needs no case of
    // its own: the link to overwrite is either firstChild or some nextSibling.
    HostNode** link = &parent->firstChild;
    HostNode* previous = nullptr;
    while (*link && *link != this) {
        previous = *link;
        link = &(*link)->nextSibling;
    }
    if (*link)
        *link = nextSibling;
    auto* from = static_cast<TestHostNode*>(parent);
    // With children A, B and C, removing C makes B the last child; removing an only child leaves
    // null. Without this the next append would start from a node that has left the list.
    if (from->lastChild_ == this)
        from->lastChild_ = static_cast<TestHostNode*>(previous);
    parent = nullptr;
    nextSibling = nullptr;
}

void TestHostNode::AttachToParent(HostNode* newParent) {
    if (!state.Call(47))
        return;
    // Must come first: it removes the node from its old list and clears nextSibling, so that the
    // node ends the new list when it is appended. A null parent means just this detaching.
    Detach();
    if (!newParent)
        return;
    parent = newParent;
    // Every node of the host is a test host node.
    auto* to = static_cast<TestHostNode*>(newParent);
    HostNode** link = &newParent->firstChild;
    TestHostNode* last = to->lastChild_;
    // The remembered last child spares a walk over all siblings for each append. It is trusted
    // only while it still belongs to this parent and has no successor, because the link fields are
    // public and can be changed outside these methods; otherwise the list is walked to its end.
    if (last && last->parent == newParent && !last->nextSibling) {
        link = &last->nextSibling;
    } else {
        while (*link)
            link = &(*link)->nextSibling;
    }
    *link = this;
    to->lastChild_ = this;
}

void TestHostNode::RemoveChild(HostNode* child) {
    // A child of another parent is left alone, so a mistaken call cannot tear a node out of a
    // different list.
    if (state.Call(48) && child && child->parent == this)
        static_cast<TestHostNode*>(child)->Detach();
}

// The newest geometry becomes the current one, but earlier ones stay referenced in attached_ until
// the node is destroyed. Attaching null clears the current geometry and still adds an entry.
void TestHostNode::AttachGeometry(HostGeometry* g) {
    if (!state.Call(50))
        return;
    if (g)
        g->AddRef();
    attached_.push_back(g);
    geometry = g;
}

void* TestHostNode::GetInterface(int kind) {
    if (!state.Call(60))
        return nullptr;
    // The cast checks the real type, so a node carrying a sprite or nothing at all answers null
    // when asked for a mesh.
    if (kind == 1)
        return dynamic_cast<HostMesh*>(geometry);
    if (kind == 4) {
        // The camera is made on the first request and just for nodes of this class name; later
        // requests return the same one. Nothing is added to its count for the caller, who gets a
        // borrowed pointer.
        if (!camera_ && className_ == "j5_camera") {
            TestHostCamera* c = new TestHostCamera(scene_, static_cast<int>(scene_->cameras.size()) + 1);
            scene_->cameras.push_back(c);
            // This reference is the node's own and is given back in its destructor, apart from the
            // one the scene releases.
            c->AddRef();
            camera_ = c;
        }
        return camera_;
    }
    return nullptr;
}

void TestHostNode::MarkWithToken(const std::uint8_t* token, int on) {
    if (!state.Call(64))
        return;
    // No token: the node's marks are dropped.
    if (!token) {
        tokens_.clear();
        return;
    }
    if (!on) {
        tokens_.erase(*token);
        return;
    }
    tokens_.insert(*token);
    // Called after the mark is set; the context itself picks out the token whose nodes need their
    // state saved.
    if (scene_->context)
        scene_->context->KeepBaseState(this, *token);
}

// Lists the direct children in sibling order, which is the order in which they were attached.
std::vector<TestHostNode*> TestHostNode::Children() const {
    std::vector<TestHostNode*> out;
    for (HostNode* c = firstChild; c; c = c->nextSibling)
        out.push_back(static_cast<TestHostNode*>(c));
    return out;
}

// ---- mesh

TestHostMesh::~TestHostMesh() {
    // The size has to be taken before the arrays are freed, because ArrayBytes looks at the
    // pointers and counts. A mesh may live without a scene, in which case nothing is counted.
    if (scene_)
        scene_->CountMeshArrays(0, ArrayBytes());
    // All arrays come from calloc or malloc, in Grow and Copy, and so have to go back through free
    // and not delete.
    std::free(positions);
    std::free(colourAlpha);
    std::free(textureCoordinates);
    std::free(normals);
    std::free(colours);
    std::free(triangleColours);
    std::free(triangleMaterials);
    std::free(triangles);
    std::free(triangleTextureIndices);
    std::free(triangleNormalIndices);
    std::free(triangleColourIndices);
    std::free(lineColours);
    std::free(lines);
}

std::uint64_t TestHostMesh::SetParam(int id, std::uint64_t value, j5_VALUETYPE type) {
    if (!state.Call(6))
        return 0;
    state.params[id] = DecodeFor(Kind::Mesh, id, value, type, scene_);
    return 1;
}

std::uint64_t TestHostMesh::GetParam(int id, std::uint64_t, j5_VALUETYPE) {
    if (!state.Call(7))
        return 0;
    auto it = state.params.find(id);
    return it == state.params.end() ? 0 : it->second.raw;
}

bool TestHostMesh::HasPositions() {
    return state.Call(17) && pointCount > 0 && positions;
}

// Adds up the bytes of the arrays that exist; a null array counts as 0 even if its count is set.
// Four points of three floats make 48 bytes. The factors have to match those passed to Grow, or
// the scene's total drifts. The ull suffix keeps the products in 64 bits.
std::uint64_t TestHostMesh::ArrayBytes() const {
    auto bytes = [](const auto* array, std::uint64_t n) { return array ? n * sizeof(*array) : 0; };
    return bytes(positions, 3ull * pointCount) + bytes(normals, 3ull * normalCount) +
           bytes(colours, 3ull * colourCount) + bytes(colourAlpha, colourCount) +
           bytes(textureCoordinates, 2ull * textureCount_) + bytes(triangles, 3ull * triangleCount) +
           bytes(triangleTextureIndices, 3ull * triangleCount) + bytes(triangleNormalIndices, 3ull * triangleCount) +
           bytes(triangleColourIndices, 3ull * triangleCount) + bytes(triangleColours, 3ull * triangleCount) +
           bytes(triangleMaterials, triangleCount) + bytes(lines, 2ull * lineCount) +
           bytes(lineColours, 3ull * lineCount);
}

// New zero-filled storage of newCount elements; with keep, the old elements come along. The arrays are plain
// values (numbers and pointers, all-zero bytes being 0 and null) taken from calloc: large ones come from fresh pages
// that are already zero, so an array the plug-in fills at once is not written twice.
template <typename T> void TestHostMesh::Grow(T*& array, std::uint32_t oldCount, std::uint32_t newCount, int keep) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);
    // Both counts are in elements, not points or triangles: four points mean 12 for the positions.
    // A new count of 0 leaves the array null. If the allocation fails, the exception leaves before
    // the old array or the scene's total has been touched.
    T* fresh = newCount ? static_cast<T*>(std::calloc(newCount, sizeof(T))) : nullptr;
    if (newCount && !fresh)
        throw std::bad_alloc();
    // When the array shrinks, only as many elements as the new one holds are copied.
    if (keep && array && fresh)
        std::copy(array, array + std::min(oldCount, newCount), fresh);
    if (scene_)
        scene_->CountMeshArrays(std::uint64_t(newCount) * sizeof(T), array ? std::uint64_t(oldCount) * sizeof(T) : 0);
    std::free(array);
    array = fresh;
}

// Makes an independent mesh with its own copies of the arrays, while the material pointer is
// shared. Unlike Grow and the destructor this needs a scene, which lists the copy and supplies its
// number. The reference added here is the caller's.
HostMesh* TestHostMesh::Copy(int mode) {
    // Noted before state.Call is asked, so the argument is on record even when the copy is
    // refused.
    argumentCalls.push_back("25(" + std::to_string(mode) + ")");
    if (!state.Call(25))
        return nullptr;
    TestHostMesh* c = new TestHostMesh(scene_, static_cast<int>(scene_->meshes.size()) + 1);
    scene_->meshes.push_back(c);
    c->AddRef();
    // Duplicates one array of n elements; a null or empty source stays null, so the copy has the
    // same optional arrays as the original. It uses malloc without zeroing because the whole block
    // is overwritten at once.
    auto dup = [](auto* src, std::uint32_t n) {
        using T = std::remove_pointer_t<decltype(src)>;
        T* d = nullptr;
        if (src && n) {
            d = static_cast<T*>(std::malloc(std::size_t(n) * sizeof(T)));
            if (!d)
                throw std::bad_alloc();
            std::copy(src, src + n, d);
        }
        return d;
    };
    c->material = material;
    c->hasEdgeLines = hasEdgeLines;
    c->pointCount = pointCount;
    c->positions = dup(positions, 3 * pointCount);
    c->colourCount = colourCount;
    c->colours = dup(colours, 3 * colourCount);
    c->colourAlpha = dup(colourAlpha, colourCount);
    c->textureCount_ = textureCount_;
    c->textureCoordinates = dup(textureCoordinates, 2 * textureCount_);
    c->normalCount = normalCount;
    c->normals = dup(normals, 3 * normalCount);
    c->triangleCount = triangleCount;
    c->triangles = dup(triangles, 3 * triangleCount);
    c->triangleTextureIndices = dup(triangleTextureIndices, 3 * triangleCount);
    c->triangleNormalIndices = dup(triangleNormalIndices, 3 * triangleCount);
    c->triangleColourIndices = dup(triangleColourIndices, 3 * triangleCount);
    c->triangleColours = dup(triangleColours, 3 * triangleCount);
    c->triangleMaterials = dup(triangleMaterials, triangleCount);
    c->lineCount = lineCount;
    c->lines = dup(lines, 2 * lineCount);
    c->lineColours = dup(lineColours, 3 * lineCount);
    std::copy(boundingBox, boundingBox + 6, c->boundingBox);
    c->boxComputed_ = boxComputed_;
    c->groupEnds_ = groupEnds_;
    c->state.params = state.params;
    // The duplicates did not pass through Grow, so their bytes are added here in one go. Without
    // this the destructor of the copy would subtract bytes that were never counted.
    scene_->CountMeshArrays(c->ArrayBytes(), 0);
    return c;
}

// The pointer is borrowed: no reference is added, and the destructor releases none.
void TestHostMesh::SetMaterial(HostMaterial* m) {
    if (state.Call(59))
        material = m;
}

// Starts over with n groups whose ends are all 0; ends set earlier are lost. EndFaceGroup ignores
// a group number outside this count, so the count has to be set first.
void TestHostMesh::SetFaceGroupCount(std::uint32_t n) {
    if (state.Call(65))
        groupEnds_.assign(n, 0);
}

void TestHostMesh::EndFaceGroup(std::uint32_t group, std::uint32_t triangle) {
    if (state.Call(66) && group < groupEnds_.size())
        groupEnds_[group] = triangle;
}

void TestHostMesh::AllocateLines(std::uint32_t n, int, int keep) {
    if (!state.Call(67))
        return;
    Grow(lines, 2 * lineCount, 2 * n, keep);
    // The colours are resized just when they are in use, so they keep matching the lines;
    // otherwise AllocateLineColours creates them later for the current count.
    if (lineColours)
        Grow(lineColours, 3 * lineCount, 3 * n, keep);
    // Set last, because the calls above need the old count for copying and for the byte total. The
    // other Allocate methods keep the same order.
    lineCount = n;
}

void TestHostMesh::AllocateLineColours() {
    // Old and new count are equal and keep is set, so a second call preserves colours already
    // written. With no lines yet the array stays null.
    if (state.Call(69))
        Grow(lineColours, 3 * lineCount, 3 * lineCount, 1);
}

void TestHostMesh::AllocatePositions(std::uint32_t n, int keep) {
    if (!state.Call(70))
        return;
    Grow(positions, 3 * pointCount, 3 * n, keep);
    pointCount = n;
}

void TestHostMesh::AllocateTextureCoordinates(std::uint32_t n, int keep) {
    if (!state.Call(71))
        return;
    Grow(textureCoordinates, 2 * textureCount_, 2 * n, keep);
    textureCount_ = n;
}

void TestHostMesh::AllocateNormals(std::uint32_t n, int keep) {
    if (!state.Call(72))
        return;
    Grow(normals, 3 * normalCount, 3 * n, keep);
    normalCount = n;
}

void TestHostMesh::AllocateColours(std::uint32_t n, int keep) {
    if (!state.Call(73))
        return;
    Grow(colours, 3 * colourCount, 3 * n, keep);
    if (colourAlpha)
        Grow(colourAlpha, colourCount, n, keep);
    colourCount = n;
}

// Resizes the triangles and each per-triangle array in use, so that they all fit the same count.
// Going from 2 to 5 triangles takes the corner arrays from 6 to 15 elements and the materials from
// 2 to 5.
void TestHostMesh::AllocateTriangles(std::uint32_t n, int, int keep) {
    if (!state.Call(74))
        return;
    Grow(triangles, 3 * triangleCount, 3 * n, keep);
    if (triangleTextureIndices)
        Grow(triangleTextureIndices, 3 * triangleCount, 3 * n, keep);
    if (triangleNormalIndices)
        Grow(triangleNormalIndices, 3 * triangleCount, 3 * n, keep);
    if (triangleColourIndices)
        Grow(triangleColourIndices, 3 * triangleCount, 3 * n, keep);
    if (triangleColours)
        Grow(triangleColours, 3 * triangleCount, 3 * n, keep);
    if (triangleMaterials)
        Grow(triangleMaterials, triangleCount, n, keep);
    triangleCount = n;
}

// Adds a zero-filled index array for the triangles there are now, and leaves an existing one
// alone. The triangles have to be allocated first: with a count of 0 the array stays null, and
// AllocateTriangles resizes just those that exist. The same holds for the normal and colour
// indices and for the triangle materials and colours.
void TestHostMesh::UseTextureIndices(int on, int) {
    if (state.Call(75) && on && !triangleTextureIndices)
        Grow(triangleTextureIndices, 0, 3 * triangleCount, 0);
}

void TestHostMesh::UseNormalIndices(int on, int) {
    if (state.Call(76) && on && !triangleNormalIndices)
        Grow(triangleNormalIndices, 0, 3 * triangleCount, 0);
}

void TestHostMesh::UseColourIndices(int on, int) {
    if (state.Call(77) && on && !triangleColourIndices)
        Grow(triangleColourIndices, 0, 3 * triangleCount, 0);
}

void TestHostMesh::AllocateTriangleMaterials() {
    if (state.Call(79) && !triangleMaterials)
        Grow(triangleMaterials, 0, triangleCount, 0);
}

void TestHostMesh::AllocateTriangleColours() {
    if (state.Call(82) && !triangleColours)
        Grow(triangleColours, 0, 3 * triangleCount, 0);
}

void TestHostMesh::Update() {
    if (state.Call(93))
        ComputeBoundingBox();
}

void TestHostMesh::ComputeBoundingBox() {
    boxComputed_ = true;
    // Minimum first, then maximum. A mesh without points keeps this start value, whose x minimum
    // of 1 lies above its maximum of -1 and so shows an empty box. The points (0,0,0) and (2,-1,3)
    // give 0,-1,0 and 2,0,3.
    float box[6] = {1, 0, 0, -1, 0, 0};
    if (positions && pointCount > 0) {
        // The first point sets the box; a later value replaces a bound only when it compares beyond it (a NaN
        // never does), which is what std::min and std::max with the bound first keep.
        for (int k = 0; k < 3; ++k)
            box[k] = box[3 + k] = positions[k];
        for (std::uint32_t i = 1; i < pointCount; ++i)
            for (int k = 0; k < 3; ++k) {
                const float v = positions[3 * i + k];
                box[k] = std::min(box[k], v);
                box[3 + k] = std::max(box[3 + k], v);
            }
    }
    std::copy(box, box + 6, boundingBox);
}

// Records its argument in both lists whatever state.Call answers, so a refusal does not hide the
// value here.
void TestHostMesh::Op95(int value) {
    argumentCalls.push_back("95(" + std::to_string(value) + ")");
    state.Call(95);
    op95_.push_back(value);
}

// One alpha value per colour, sized by the current colour count; a repeated call keeps the values.
// AllocateColours resizes the array along with the colours from then on.
void TestHostMesh::AllocateColourAlpha() {
    if (state.Call(100))
        Grow(colourAlpha, colourCount, colourCount, 1);
}

void TestHostMesh::Op111(int kind, int value) {
    argumentCalls.push_back("111(" + std::to_string(kind) + "," + std::to_string(value) + ")");
    state.Call(111);
}

// ---- sprite

TestHostSprite::~TestHostSprite() = default;

std::uint64_t TestHostSprite::SetParam(int id, std::uint64_t value, j5_VALUETYPE type) {
    if (!state.Call(6))
        return 0;
    state.params[id] = DecodeFor(Kind::Sprite, id, value, type, scene_);
    return 1;
}

void TestHostSprite::SetImageName(const char16_t* name) {
    if (state.Call(56))
        imageName_ = name ? name : u"";
}

HostSpriteVertex* TestHostSprite::AddVertex() {
    if (!state.Call(61))
        return nullptr;
    // The sprite owns the vertex and lends out its address. The list holds pointers, so the
    // address stays good when the list grows.
    vertices_.emplace_back(new HostSpriteVertex());
    return vertices_.back().get();
}

namespace {
// An edge that brings its own room for four vertex pointers, all null at first. The base's
// vertices pointer refers to the array inside this same object, so a bytewise or default copy
// would point into the original.
class TestHostSpriteEdge : public HostSpriteEdge {
public:
    TestHostSpriteEdge() { vertices = slots_; }
    ~TestHostSpriteEdge() = default;
    void Op0(int) override {}

private:
    HostSpriteVertex* slots_[4] = {};
};
} // namespace

HostSpriteEdge* TestHostSprite::AddEdge() {
    if (!state.Call(63))
        return nullptr;
    auto* e = new TestHostSpriteEdge();
    edges_.emplace_back(e);
    return e;
}

// ---- material

TestHostMaterial::~TestHostMaterial() {
    for (auto& c : channels_)
        c.second->Release();
    // Balances the AddRef made in SetParam for each image that was handed over.
    for (HostImage* image : images_)
        image->Release();
}

// Records the parameter, then takes over what comes with it: the memory of a bitmap, a reference
// on an image, and a texture channel if it is the first time. A refused call returns before all
// this, so a bitmap block then still belongs to the caller.
std::uint64_t TestHostMaterial::SetParam(int id, std::uint64_t value, j5_VALUETYPE type) {
    if (!state.Call(6))
        return 0;
    state.params[id] = DecodeFor(Kind::Material, id, value, type, scene_);
    if (id >= 0x4001 && (id - 0x4001) % 256 == 8 && value) {
        // A bitmap in global memory: the host keeps a copy and frees the block.
        const auto* block = reinterpret_cast<const std::uint8_t*>(value);
        // The fields are read at the offsets of the usual 40-byte DIB header. The image size must
        // be filled in there, as it alone determines how many bytes after the header are kept; a
        // zero would keep just the header.
        std::uint32_t imageSize = 0, width = 0, height = 0;
        std::uint16_t bits = 0;
        std::memcpy(&width, block + 4, 4);
        std::memcpy(&height, block + 8, 4);
        std::memcpy(&bits, block + 14, 2);
        std::memcpy(&imageSize, block + 20, 4);
        bitmaps_[(id - 0x4001) / 256].assign(block, block + 40 + imageSize);
        // Replaces the plain "bitmap" text that Decode produced. A 2 by 2 image of 24 bits has
        // rows of 6 bytes padded to 8, so 16 bytes of pixels, and prints as dib:2x2x24/56.
        state.params[id].text = "dib:" + std::to_string(width) + "x" + std::to_string(height) + "x" +
                                std::to_string(bits) + "/" + std::to_string(40 + imageSize);
        std::free(reinterpret_cast<void*>(value));
    }
    if (id >= 0x4001 && (id - 0x4001) % 256 == 10 && value) {
        auto* image = reinterpret_cast<HostImage*>(value);
        // The material holds its own reference, so the caller may release the image afterwards. An
        // image that is replaced later stays in the list until the material goes.
        image->AddRef();
        images_.push_back(image);
    }
    // A texture channel comes to be when one of its parameters is set.
    if (id >= 0x4001 && (id & 0xFF) >= 0x01 && (id & 0xFF) <= 0x10) {
        // 0x4001 to 0x4010 give channel 0 and 0x4101 to 0x4110 channel 1. The value does not
        // matter: setting a parameter to 0 also creates the channel.
        int channel = (id - 0x4001) >> 8;
        if (!channels_.count(channel))
            channels_[channel] = new TestHostTexture();
    }
    return 1;
}

std::uint64_t TestHostMaterial::GetParam(int id, std::uint64_t, j5_VALUETYPE) {
    if (!state.Call(7))
        return 0;
    auto it = state.params.find(id);
    return it == state.params.end() ? 0 : it->second.raw;
}

void TestHostMaterial::SetName(const char16_t* name) {
    if (state.Call(19))
        name_ = name ? name : u"";
}

// Lends out a channel that SetParam has created and answers null for any other. It looks the
// number up with find, since the map's index operator would add an empty entry that the destructor
// would then try to release.
HostTexture* TestHostMaterial::GetChannel(int channel) {
    if (!state.Call(35))
        return nullptr;
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : it->second;
}

// ---- image

bool TestHostImage::Load(j5_STREAM* stream, const void*, HostLoadOptions*) {
    if (!state.Call(19) || !stream)
        return false;
    // The bytes are taken straight from the test stream, so a stream of another class is refused.
    // The stream's position plays no part and is not moved.
    auto* s = dynamic_cast<TestHostStream*>(stream);
    if (!s)
        return false;
    const std::vector<std::uint8_t>& b = s->Bytes();
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Just the leading bytes are compared and nothing is decoded, so a damaged image with a good
    // start is accepted. The length is tested first to keep the comparison inside the data. On
    // failure the earlier format and bytes stay.
    if (b.size() >= 8 && std::equal(kPng, kPng + 8, b.begin()))
        format_ = "png";
    else if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        format_ = "jpeg";
    else
        return false;
    bytes_ = b;
    return true;
}

// ---- camera

std::uint64_t TestHostCamera::SetParam(int id, std::uint64_t value, j5_VALUETYPE type) {
    if (!state.Call(6))
        return 0;
    state.params[id] = DecodeFor(Kind::Camera, id, value, type, scene_);
    return 1;
}

void TestHostCamera::SetPosition(const float* p) {
    if (state.Call(56) && p)
        std::copy(p, p + 3, position);
}
void TestHostCamera::SetTarget(const float* p) {
    if (state.Call(58) && p)
        std::copy(p, p + 3, target);
}
void TestHostCamera::SetUpPoint(const float* p) {
    if (state.Call(60) && p)
        std::copy(p, p + 3, up);
}
void TestHostCamera::SetFieldOfView(float radians) {
    if (state.Call(64))
        fieldOfView = radians;
}
void TestHostCamera::SetNearFar(float n, float f) {
    if (state.Call(68)) {
        nearDistance = n;
        farDistance = f;
    }
}
void TestHostCamera::SetOrthographic(std::uint8_t on) {
    if (state.Call(73))
        orthographic = on;
}
// Counts the calls and ignores the matrix, so a null one counts too.
void TestHostCamera::SetClippingPlane(const MATRIX3D*) {
    if (state.Call(78))
        ++clippingPlanes;
}

// Gives the camera's whole state as one line in a fixed order, with numbers rounded by Float, so
// that two dumps can be compared as text.
std::string TestHostCamera::Describe() const {
    return "pos=" + Floats(position, 3) + " target=" + Floats(target, 3) + " up=" + Floats(up, 3) +
           " fov=" + Float(fieldOfView) + " near=" + Float(nearDistance) + " far=" + Float(farDistance) +
           " ortho=" + std::to_string(orthographic) + " planes=" + std::to_string(clippingPlanes);
}

// ---- import context

TestHostImportContext::TestHostImportContext(TestHostScene* scene) : scene_(scene) {
    // Copied once, here: the refusals for the context have to be in the scene before the context
    // is made. The nodes, meshes, sprites and materials made later fetch theirs when they are
    // created.
    state.refused = scene->refused["context"];
    nodes = j5_COLLECTION::Create(16, 16);
    j5_COLLECTION* m = j5_COLLECTION::Create(16, 16);
    // The collection holds one material before the importer makes any: the host's default.
    TestHostMaterial* defaultMaterial = new TestHostMaterial(scene, 0);
    scene->materials.push_back(defaultMaterial);
    m->Insert(static_cast<HostMaterial*>(defaultMaterial));
    materials = m;
    // Minimum above maximum marks a box that nothing has set yet. UpdateSceneBox replaces it as a
    // whole and does not merge with it.
    sceneBox[0] = sceneBox[1] = sceneBox[2] = 1e38f;
    sceneBox[3] = sceneBox[4] = sceneBox[5] = -1e38f;
}

TestHostImportContext::~TestHostImportContext() {
    nodes->Release();
    materials->Release();
}

std::uint64_t TestHostImportContext::SetParam(int id, std::uint64_t value, j5_VALUETYPE type) {
    if (!state.Call(6))
        return 0;
    // The map keeps one value per id, so this list is what shows the order of the calls and the
    // ids that were set more than once.
    setOrder.push_back(id);
    state.params[id] = DecodeFor(Kind::Context, id, value, type, scene_);
    return 1;
}

std::uint64_t TestHostImportContext::GetParam(int id, std::uint64_t, j5_VALUETYPE) {
    if (!state.Call(7))
        return 0;
    auto it = state.params.find(id);
    return it == state.params.end() ? 0 : it->second.raw;
}

// The matrix and the two numbers are ignored. When no visible mesh has points the answer is false
// and the box is left as it was.
bool TestHostImportContext::GetVisibleBox(float* box, const MATRIX3D*, int, int) {
    if (!state.Call(43) || !box)
        return false;
    return ComputeBox(box, false);
}

// Computes the world box over the points of the meshes that count, transforming each point rather
// than the corners of the mesh's own box, which keeps the result tight for turned meshes. The
// output is written only if at least one point was found.
bool TestHostImportContext::ComputeBox(float* box, bool skipUnbounded) const {
    bool any = false;
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (TestHostNode* n : scene_->nodes) {
        // The 0x40000 bit excludes just the node that carries it, whereas bit 0 is looked up along
        // all parents: a hidden parent hides everything below it.
        bool hidden = skipUnbounded && (n->displayFlags & 0x40000);
        for (HostNode* p = n; p; p = p->parent)
            hidden = hidden || (p->displayFlags & 1);
        auto* mesh = dynamic_cast<TestHostMesh*>(n->geometry);
        if (hidden || !mesh || !mesh->pointCount)
            continue;
        double world[16];
        n->GetWorldMatrix(reinterpret_cast<MATRIX3D*>(world), 0);
        // One coordinate of the point as a row vector times the matrix, with the shift in elements
        // 12 to 14. With the identity and 10 in element 12, the point (1,2,3) gets x = 11. The sum
        // is in double and is rounded to float once at the end.
        auto at = [&](const float* q, int k) {
            return static_cast<float>(q[0] * world[k] + q[1] * world[4 + k] + q[2] * world[8 + k] + world[12 + k]);
        };
        const float* const positions = mesh->positions;
        const std::uint32_t count = mesh->pointCount;
        std::uint32_t i = 0;
        if (!any) {
            // The first point sets the box; later ones move a bound only when beyond it (see TestHostMesh::Update).
            for (int k = 0; k < 3; ++k)
                low[k] = high[k] = at(positions, k);
            any = true;
            i = 1;
        }
        for (; i < count; ++i) {
            const float* q = positions + 3 * i;
            for (int k = 0; k < 3; ++k) {
                const float v = at(q, k);
                low[k] = std::min(low[k], v);
                high[k] = std::max(high[k], v);
            }
        }
    }
    if (any)
        for (int k = 0; k < 3; ++k) {
            box[k] = low[k];
            box[3 + k] = high[k];
        }
    return any;
}

HostNode* TestHostImportContext::MakeNode(std::uint64_t, std::uint64_t, const char* className) {
    if (!state.Call(45))
        return nullptr;
    auto* n = new TestHostNode(scene_, static_cast<int>(scene_->nodes.size()) + 1, className ? className : "");
    n->state.refused = scene_->refused["node"];
    scene_->nodes.push_back(n);
    // Inserted as a HostNode pointer, the same type that RemoveNode passes to DeleteItem, so that
    // both speak of the same address.
    nodes->Insert(static_cast<HostNode*>(n));
    // The scene keeps the one reference: the importer never releases nodes.
    return n;
}

void TestHostImportContext::RemoveNode(HostNode* node) {
    if (!state.Call(48) || !node)
        return;
    // Goes through the parent's own RemoveChild, so this appears as a call on the parent too and
    // is subject to its refusals.
    if (node->parent)
        node->parent->RemoveChild(node);
    nodes->DeleteItem(node);
    // Without this the next hand-out of tokens would restore the state of a node that no longer
    // exists. Taking it off the scene's list below likewise prevents a second Release at the
    // scene's end; the Release here comes last because the steps before it still use the pointer.
    base_.erase(static_cast<TestHostNode*>(node));
    scene_->nodes.erase(std::remove(scene_->nodes.begin(), scene_->nodes.end(), node), scene_->nodes.end());
    node->Release();
}

// The host's view state: tokens are numbered from 1 as they are handed out; the unassigned token 255 marks the
// nodes of the scene's own state, which every hand-out restores, so that one view's changes do not reach the next.
void TestHostImportContext::HandOutViewTokens(std::uint8_t* first, std::uint8_t* second) {
    if (!state.Call(68))
        return;
    // Any value other than 255 has been assigned before and is kept. Two fresh tokens in the first
    // call become 1 and 2; null pointers are skipped, but the states are restored all the same.
    if (first && *first == 0xFF)
        *first = nextToken_++;
    if (second && *second == 0xFF)
        *second = nextToken_++;
    for (auto& kept : base_)
        kept.first->RestoreState(kept.second.visible, kept.second.matrix);
}

void TestHostImportContext::KeepBaseState(TestHostNode* node, int token) {
    // The first marking wins: a later one with the same token does not overwrite the saved state,
    // which by then may contain the changes of a view.
    if (token != kBaseToken || base_.count(node))
        return;
    BaseState kept;
    kept.visible = node->Visibility();
    std::memcpy(kept.matrix, node->Matrix(), sizeof kept.matrix);
    base_[node] = kept;
}

// A camera takes the state of the nodes marked with the token, which is then free for the next view.
void TestHostImportContext::RegisterViewNode(HostNode* node, const std::uint8_t* token) {
    if (!state.Call(69))
        return;
    ViewState view;
    // 0 stands for no node, as nodes are numbered from 1, and -1 for no token, as a token is a
    // byte.
    view.camera = node ? static_cast<TestHostNode*>(node)->Number() : 0;
    view.token = token ? *token : -1;
    std::string snap = "node#" + std::to_string(view.camera) + " \"" +
                       (node ? std::string(Utf16ToUtf8String(static_cast<TestHostNode*>(node)->Name().data(),
                                                             static_cast<TestHostNode*>(node)->Name().size()))
                             : std::string()) +
                       "\" [";
    bool first = true;
    for (TestHostNode* n : scene_->nodes) {
        if (!token || !n->Tokens().count(*token))
            continue;
        ViewEntry entry;
        entry.node = n->Number();
        entry.visible = n->Visibility();
        std::memcpy(entry.matrix, n->Matrix(), sizeof entry.matrix);
        view.entries.push_back(entry);
        snap += (first ? "" : " ") + std::string("node#") + std::to_string(entry.node) +
                " vis=" + std::to_string(entry.visible);
        // The matrix is printed just when its bytes differ from the identity, to keep the line
        // short; rows are separated by a bar. A node without one reads node#2 vis=0.
        if (std::memcmp(entry.matrix, kIdentity, sizeof kIdentity) != 0) {
            snap += " matrix=[";
            for (int i = 0; i < 16; ++i)
                snap += (i ? (i % 4 ? " " : "|") : "") + Float(entry.matrix[i]);
            snap += "]";
        }
        first = false;
        n->ClearToken(*token);
    }
    // The structured state and its text are added together, so the same index in both lists means
    // the same view. A view without a token or without marked nodes is recorded too, with an empty
    // list.
    viewStates.push_back(view);
    viewSnapshots.push_back(snap + "]");
}

// A token given back marks no node any more.
void TestHostImportContext::GiveBackToken(const std::uint8_t* token) {
    if (!state.Call(72) || !token)
        return;
    // The counter for new tokens is not turned back, so a returned number is not handed out again.
    for (TestHostNode* n : scene_->nodes)
        n->ClearToken(*token);
}

HostGeometry* TestHostImportContext::MakeObject(const char* className) {
    if (!state.Call(83) || !className)
        return nullptr;
    if (std::strcmp(className, "j5_mesh") == 0) {
        auto* m = new TestHostMesh(scene_, static_cast<int>(scene_->meshes.size()) + 1);
        m->state.refused = scene_->refused["mesh"];
        scene_->meshes.push_back(m);
        // This reference is for the caller, beside the one the scene gives back in its destructor;
        // sprites are treated alike. An unknown class name yields null.
        m->AddRef();
        return m;
    }
    if (std::strcmp(className, "j5_sprite") == 0) {
        auto* s = new TestHostSprite(scene_, static_cast<int>(scene_->sprites.size()) + 1);
        s->state.refused = scene_->refused["sprite"];
        scene_->sprites.push_back(s);
        s->AddRef();
        return s;
    }
    return nullptr;
}

HostMaterial* TestHostImportContext::MakeMaterial(int) {
    if (!state.Call(84))
        return nullptr;
    // The number is the size before the insertion. With the default material already in the list
    // as 0, the importer's first one becomes 1.
    auto* m = new TestHostMaterial(scene_, static_cast<int>(scene_->materials.size()));
    m->state.refused = scene_->refused["material"];
    scene_->materials.push_back(m);
    materials->Insert(static_cast<HostMaterial*>(m));
    // The collection owns the material; the importer gets a borrowed pointer.
    return m;
}

void TestHostImportContext::UpdateSceneBox(int) {
    if (!state.Call(114))
        return;
    // The result goes to a local box first, so the scene box keeps its old value when there is
    // nothing to measure.
    float box[6];
    if (ComputeBox(box, true))
        std::copy(box, box + 6, sceneBox);
}

void TestHostImportContext::Notify(int code) {
    if (state.Call(206))
        notifies_.push_back(code);
}

j5_COLLECTION* TestHostImportContext::GetTokenNodes(const std::uint8_t* token) {
    if (!state.Call(224) || !token)
        return nullptr;
    // A new collection for each call, of which the context keeps no pointer, so it is the caller's
    // to release. If no node carries the token it is empty rather than null.
    j5_COLLECTION* c = j5_COLLECTION::Create(16, 16);
    for (TestHostNode* n : scene_->nodes)
        if (n->Tokens().count(*token))
            c->Insert(static_cast<HostNode*>(n));
    return c;
}

// ---- registry

std::uintptr_t TestHostRegistry::RegisterModule(void*) {
    // Each call is noted before it can throw or be refused, so the list also shows the attempts
    // that failed. Throwing is tested ahead of refusing and wins if both are set.
    calls.push_back("2()");
    if (throwing.count(2))
        throw TestHostStreamException();
    return refused.count(2) ? 0 : kModuleId;
}

const char16_t* TestHostRegistry::GetModuleText(std::uintptr_t moduleId, int index) {
    calls.push_back("3(" + Hex(moduleId) + "," + std::to_string(index) + ")");
    if (throwing.count(3))
        throw TestHostStreamException();
    // The id must be the one RegisterModule returned; a wrong id and an index without a text both
    // give null.
    if (refused.count(3) || moduleId != kModuleId)
        return nullptr;
    return index == 2 ? kPluginText : index == 3 ? kImporterText : nullptr;
}

std::uint64_t TestHostRegistry::RegisterImporter(const ImporterRecord* record) {
    calls.push_back("10()");
    if (refused.count(10) || !record)
        return 0;
    Importer imp;
    // The raw copy still contains the caller's string pointers. The texts are therefore copied
    // into strings of their own below, which stay good after the caller's memory is gone; a null
    // text becomes an empty one.
    std::memcpy(&imp.record, record, sizeof imp.record);
    imp.extension = record->extension ? record->extension : u"";
    imp.description = record->description ? record->description : u"";
    imp.signature = record->signature ? record->signature : "";
    importers.push_back(imp);
    return 1;
}

std::uint64_t TestHostRegistry::RegisterPlugin(void*, const char16_t* name, const j5_GUID* id) {
    std::string n;
    // Cuts each UTF-16 unit to its low byte, which is exact for ASCII names. A null name gives an
    // empty text.
    for (const char16_t* p = name; p && *p; ++p)
        n.push_back(static_cast<char>(*p));
    char guid[64] = "null";
    if (id)
        id->ToStr(guid);
    calls.push_back("12(\"" + n + "\"," + guid + ")");
    return refused.count(12) ? 0 : 1;
}

HostImage* TestHostRegistry::MakeImage() {
    calls.push_back("39()");
    // The counter goes up only when an image is really made, so refused calls leave no gap in the
    // numbers that appear in dumps as image#1, image#2 and so on.
    return refused.count(39) ? nullptr : new TestHostImage(++images);
}

// The stream starts empty and grows as it is written; the sizes and flags passed in are ignored.
j5_STREAM* TestHostRegistry::MakeMemoryStream(std::uint64_t, std::uint64_t, std::uint32_t) {
    calls.push_back("54()");
    return refused.count(54) ? nullptr : new TestHostStream({});
}

// Keeps the line with its level in front, as in "2: text", and reports success without asking the
// refused set. Log calls are not added to the calls list.
int TestHostRegistry::Log(int level, const char* text) {
    logLines.push_back(std::to_string(level) + ": " + (text ? text : ""));
    return 1;
}

HostLoadOptions* TestHostRegistry::MakeLoadOptions(std::uint64_t, std::uint64_t) {
    calls.push_back("141()");
    return refused.count(141) ? nullptr : new TestHostLoadOptions();
}
