/*
 * Acts as the host for one plug-in: it loads the library, has it register importers, runs their
 * callbacks on in-memory streams and turns the received scene into text or OBJ and MTL files. Load
 * or Open must come before the other calls, because the plug-in is reached through entry_ or
 * through callbacks recorded in registry_. Import chooses a record from registry_, calls it with a
 * stream and a context tied to a new scene, and returns that scene with its log lines. Registry_
 * keeps calls and log lines over the host's life, so Info and Import note a length beforehand and
 * copy only the tail. Dump and WriteObj are static and work from an import result alone.
 */
#include "platform/testhost/TestHost.h"

#include "platform/win/CodePage.h"
#include "sdk/J5Var.h"
#include "sdk/J5VarArrayInterface.h"
#include "sdk/J5VarObjectInterface.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Import sets this variable around the callback and puts the earlier state back afterwards.
const char kMemoryCeilingVariable[] = "VORQ_IMPORT_MEMORY_MB";

std::string Narrow(const std::u16string& s) {
    return Utf16ToUtf8String(s.data(), s.size());
}

// Formats with six significant digits, so 1234567 prints as 1.23457e+06 and tiny rounding
// differences mostly vanish from the text.
std::string Float(double v) {
    // Negative zero compares equal to zero and is replaced by plain zero here; otherwise equal
    // scenes could differ as "-0" against "0".
    if (v == 0)
        v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string Hex(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string Guid(const j5_GUID& id) {
    char buf[64];
    return id.ToStr(buf);
}

std::string Join(const std::vector<std::string>& items, const char* sep) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i)
        s += (i ? sep : "") + items[i];
    return s;
}

// The bytes a "#signature {0x50,0x52,0x43}" text names.
std::vector<std::uint8_t> SignatureBytes(const std::string& text) {
    // The result stays empty when the braces are absent or reversed, and FindImporter takes an
    // empty signature as no signature.
    std::vector<std::uint8_t> out;
    size_t open = text.find('{');
    size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return out;
    std::stringstream ss(text.substr(open + 1, close - open - 1));
    std::string item;
    // Base 0 lets strtoul read the 0x prefix as well as plain decimal, so "{0x50,82}" gives the
    // bytes 0x50 and 0x52.
    while (std::getline(ss, item, ','))
        out.push_back(static_cast<std::uint8_t>(std::strtoul(item.c_str(), nullptr, 0)));
    return out;
}

// The map iterates by ascending key, so the order in which parameters were set does not show. An
// entry whose known flag is false gets a leading question mark, as in "?7=text".
std::string Params(const std::map<int, TestHostParam>& params) {
    std::vector<std::string> items;
    for (const auto& p : params)
        items.push_back((p.second.known ? "" : "?") + std::to_string(p.first) + "=" + p.second.text);
    return Join(items, " ");
}

std::string Calls(const std::vector<int>& calls) {
    std::vector<std::string> items;
    for (int c : calls)
        items.push_back(std::to_string(c));
    return Join(items, " ");
}

bool IsIdentity(const double* m) {
    // Indices 0, 5, 10 and 15 are the diagonal of a row-by-row 4x4 matrix. The comparison is
    // exact, so a matrix that is off by rounding alone counts as not identity and is printed.
    for (int i = 0; i < 16; ++i)
        if (m[i] != ((i % 5 == 0) ? 1.0 : 0.0))
            return false;
    return true;
}

std::string Matrix(const double* m) {
    std::string s = "[";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            s += (c ? " " : "") + Float(m[4 * r + c]);
        s += r < 3 ? "|" : "]";
    }
    return s;
}

// Prints n values, with a bar after each group of per values: six values in threes give "name=[0 0
// 0|1 0 0]". Here n counts single values and not groups, so callers multiply first. Null data
// prints empty brackets whatever n is.
template <typename T> std::string Array(const char* name, const T* data, size_t n, size_t per) {
    std::string s = std::string(name) + "=[";
    for (size_t i = 0; data && i < n; ++i) {
        if (i && i % per == 0)
            s += "|";
        else if (i)
            s += " ";
        // The choice is made at compile time, so integers keep their exact digits instead of going
        // through the six-digit format.
        if constexpr (std::is_floating_point<T>::value)
            s += Float(data[i]);
        else
            s += std::to_string(data[i]);
    }
    return s + "]";
}

// Declared ahead because Fields and Variant call each other for nested values.
std::string Variant(const j5_var& v, int depth);

// The fields of a variant object in key order: {name=value ...}.
std::string Fields(j5_varObject* object, int depth) {
    if (!object)
        return "null";
    // Stops deep nesting, and also ends an object that contains itself, which would otherwise
    // recurse without end.
    if (depth > 16)
        return "{...}";
    std::string s = "{";
    for (int i = 0; i < object->GetCount(); ++i) {
        int id = 0;
        const char* name = object->GetKeyName(i, &id);
        j5_var* value = object->GetValueAt(i);
        // A key without a name is shown by its id, as in "#12=...", and a missing value as a
        // question mark.
        s += (i ? " " : "") + (name ? std::string(name) : "#" + std::to_string(id)) + "=" +
             (value ? Variant(*value, depth + 1) : "?");
    }
    return s + "}";
}

// Depth is the nesting level of the value; it is passed on unchanged to Fields, which raises it
// for each field's value, while array items raise it here.
std::string Variant(const j5_var& v, int depth) {
    switch (v.GetType()) {
    case J5V_EMPTY:
        return "empty";
    case J5V_INT:
        return std::to_string(v.value.i32);
    case J5V_INT64:
        return std::to_string(v.value.i64);
    case J5V_FLOAT:
    case J5V_DOUBLE:
        return Float(v.value.dbl);
    case J5V_STRING:
        return QuoteForDump(v.GetString());
    case J5V_BOOL:
        return v.GetBool() ? "true" : "false";
    case J5V_POINT3D:
        return "(" + Float(v.value.f[0]) + "," + Float(v.value.f[1]) + "," + Float(v.value.f[2]) + ")";
    case J5V_OBJECT:
        return Fields(v.GetObject(), depth);
    case J5V_ARRAY: {
        auto* array = static_cast<j5_varArray*>(v.value.ref.ptr);
        if (!array)
            return "null";
        std::string s = "[";
        for (int i = 0; i < array->GetCount(); ++i)
            s += (i ? " " : "") + Variant(array->GetAt(i), depth + 1);
        return s + "]";
    }
    default:
        // A type without a case above still leaves its number in the dump, so a change of type
        // remains visible.
        return "type" + std::to_string(v.GetType());
    }
}

// The "Basic" container under a node's attribute root, or empty text.
std::string BasicFields(TestHostNode* n) {
    j5_EXTENSION* offered = n->AttributeRoot();
    // The root comes from the plug-in's own copy of the SDK: it is recognised by its type name.
    auto* root = offered && offered->IsTypeOf("VAROBJECT") ? static_cast<j5_varObject*>(offered) : nullptr;
    j5_var* basic = root ? root->FindFieldA("Basic") : nullptr;
    // An empty "Basic" object yields "{}", which is not empty text; a node that has the container
    // without fields therefore still differs in the dump from a node that has none.
    return basic && basic->GetType() == J5V_OBJECT ? Fields(basic->GetObject(), 0) : std::string();
}

// Builds the text of one import result by walking its scene and appending lines to out_. Run is
// meant for a single use, since out_ and printed_ keep their content; Dump makes a new object for
// each call.
class Dumper {
public:
    Dumper(const TestHost::ImportResult& r, TestHost::DumpDetail detail, bool calls)
        : r_(r), full_(detail == TestHost::DumpDetail::Full), calls_(calls) {}

    // The order is fixed: context, root nodes with their subtrees, materials, view snapshots, log.
    // A result without a scene still prints a context line and the log line, so an import that
    // found no importer can be dumped too.
    std::string Run() {
        const TestHostScene* scene = r_.scene.get();
        std::vector<std::string> notify;
        if (scene && scene->context)
            for (int c : scene->context->NotifyCodes())
                notify.push_back(std::to_string(c));
        std::string ctx = scene && scene->context ? Params(scene->context->state.params) : "";
        Line(0, "context" + (ctx.empty() ? "" : " " + ctx) + " notify=[" + Join(notify, ",") + "]");
        if (scene && scene->context && calls_)
            Line(1, "calls: " + Calls(scene->context->state.calls));
        if (scene) {
            // Only nodes without a parent start a walk; the others are reached as children, so
            // starting from them as well would print them twice.
            for (TestHostNode* n : scene->nodes)
                if (!n->parent)
                    Node(n, 0);
            // Materials with a number of zero or below are left out of this list, though a mesh
            // may still name them through MaterialRef.
            for (TestHostMaterial* m : scene->materials)
                if (m->Number() > 0)
                    Material(m);
            if (scene->context)
                for (const std::string& s : scene->context->viewSnapshots)
                    Line(0, "view " + s);
        }
        Line(0, "log=[" + Join(r_.log, " | ") + "]");
        return out_;
    }

private:
    // Indents by two spaces for each level.
    void Line(int depth, const std::string& text) { out_ += std::string(2 * depth, ' ') + text + "\n"; }

    // Depth first with a stack of its own: an imported tree may nest deeper than the call stack allows.
    void Node(TestHostNode* root, int rootDepth) {
        std::vector<std::pair<TestHostNode*, int>> pending{{root, rootDepth}};
        while (!pending.empty()) {
            const std::pair<TestHostNode*, int> next = pending.back();
            pending.pop_back();
            NodeLines(next.first, next.second);
            const std::vector<TestHostNode*> children = next.first->Children();
            // The last entry is taken off first, so children go on in reverse to come out in their
            // own order. With children A and B, B is pushed and then A; A is printed, its own
            // children land above B, and B follows after them.
            for (auto c = children.rbegin(); c != children.rend(); ++c)
                pending.emplace_back(*c, next.second + 1);
        }
    }

    // Writes one node's line and then what hangs on it. The matrix, size, box, parameters and
    // "Basic" fields appear only when they are set or differ from the default, so their absence
    // from a dump is information too.
    void NodeLines(TestHostNode* n, int depth) {
        std::string s = "node#" + std::to_string(n->Number());
        if (n->ClassName() == "j5_camera")
            s += " camera";
        s += " " + QuoteForDump(Narrow(n->Name()));
        std::string p = Params(n->state.params);
        if (!p.empty())
            s += " " + p;
        if (!IsIdentity(n->Matrix()))
            s += " matrix=" + Matrix(n->Matrix());
        std::string basic = BasicFields(n);
        if (!basic.empty())
            s += " Basic=" + basic;
        if (n->savedBox) {
            const float* b = n->savedBox;
            s += " savedBox=(" + Float(b[0]) + "," + Float(b[1]) + "," + Float(b[2]) + ")-(" + Float(b[3]) + "," +
                 Float(b[4]) + "," + Float(b[5]) + ")";
        }
        if (n->size[0] != 0 || n->size[1] != 0 || n->size[2] != 0)
            s += " size=(" + Float(n->size[0]) + "," + Float(n->size[1]) + "," + Float(n->size[2]) + ")";
        Line(depth, s);
        if (calls_)
            Line(depth + 1, "calls: " + Calls(n->state.calls));
        for (HostGeometry* g : n->Attached())
            Geometry(g, depth + 1);
        // The cast gives null for a node without a camera as well as for a camera of another
        // class, and both print nothing here.
        if (auto* cam = dynamic_cast<TestHostCamera*>(n->Camera())) {
            std::string c = "cam#" + std::to_string(cam->Number()) + " " + cam->Describe();
            std::string cp = Params(cam->state.params);
            Line(depth + 1, cp.empty() ? c : c + " " + cp);
        }
    }

    // Tells three cases apart: a numbered test material, a material of some other class as
    // "mat#?", and a null pointer as "none".
    std::string MaterialRef(HostMaterial* m) {
        auto* t = dynamic_cast<TestHostMaterial*>(m);
        return t ? "mat#" + std::to_string(t->Number()) : m ? "mat#?" : "none";
    }

    // Prints the geometry by its actual class, which the casts find out: mesh, then sprite, then a
    // question mark for anything else. A null entry gets a line of its own, so that an empty
    // attachment is not lost from the dump.
    void Geometry(HostGeometry* g, int depth) {
        if (!g) {
            Line(depth, "geometry none");
            return;
        }
        if (auto* m = dynamic_cast<TestHostMesh*>(g)) {
            std::string name = "mesh#" + std::to_string(m->Number());
            // The insert reports false when this pointer was printed before, under any node. The
            // short line then shows that the geometry is shared, and its arrays are not repeated.
            if (!printed_.insert(g).second) {
                Line(depth, name + " (again)");
                return;
            }
            std::string s = name + " pts=" + std::to_string(m->pointCount) + " tri=" + std::to_string(m->triangleCount);
            if (m->lineCount)
                s += " lines=" + std::to_string(m->lineCount);
            if (m->normalCount)
                s += " normals=" + std::to_string(m->normalCount);
            if (m->colourCount)
                s += " colours=" + std::to_string(m->colourCount);
            if (m->TextureCount())
                s += " uv=" + std::to_string(m->TextureCount());
            s += " mat=" + MaterialRef(m->material);
            if (m->flagWord)
                s += " flags=" + Hex(m->flagWord);
            std::string p = Params(m->state.params);
            if (!p.empty())
                s += " " + p;
            const float* b = m->boundingBox;
            s += " bbox=(" + Float(b[0]) + "," + Float(b[1]) + "," + Float(b[2]) + ")-(" + Float(b[3]) + "," +
                 Float(b[4]) + "," + Float(b[5]) + ")";
            Line(depth, s);
            if (calls_)
                Line(depth + 1, "calls: " + Calls(m->state.calls));
            if (full_) {
                // The count is widened before the multiplication, so three times a large 32-bit
                // count does not wrap. This array has no null test, unlike those below, so a mesh
                // without positions shows "positions=[]" instead of no line.
                Line(depth + 1, Array("positions", m->positions, 3 * size_t(m->pointCount), 3));
                if (m->normals)
                    Line(depth + 1, Array("normals", m->normals, 3 * size_t(m->normalCount), 3));
                if (m->colours)
                    Line(depth + 1, Array("colours", m->colours, 3 * size_t(m->colourCount), 3));
                // Alpha has one value for each colour, kept apart from the three components, so it
                // shares colourCount.
                if (m->colourAlpha)
                    Line(depth + 1, Array("alpha", m->colourAlpha, size_t(m->colourCount), 1));
                if (m->textureCoordinates)
                    Line(depth + 1, Array("uv", m->textureCoordinates, 2 * size_t(m->TextureCount()), 2));
                if (m->triangles)
                    Line(depth + 1, Array("triangles", m->triangles, 3 * size_t(m->triangleCount), 3));
                // The index arrays hold three entries a triangle, one for each corner; their
                // length follows triangleCount and not the number of normals, coordinates or
                // colours they point at.
                if (m->triangleNormalIndices)
                    Line(depth + 1, Array("normal-indices", m->triangleNormalIndices, 3 * size_t(m->triangleCount), 3));
                if (m->triangleTextureIndices)
                    Line(depth + 1, Array("uv-indices", m->triangleTextureIndices, 3 * size_t(m->triangleCount), 3));
                if (m->triangleColourIndices)
                    Line(depth + 1, Array("colour-indices", m->triangleColourIndices, 3 * size_t(m->triangleCount), 3));
                if (m->triangleColours)
                    Line(depth + 1, Array("triangle-colours", m->triangleColours, 3 * size_t(m->triangleCount), 3));
                // Here there is one material for each triangle, printed by reference and not by
                // content.
                if (m->triangleMaterials) {
                    std::vector<std::string> mats;
                    for (std::uint32_t i = 0; i < m->triangleCount; ++i)
                        mats.push_back(MaterialRef(m->triangleMaterials[i]));
                    Line(depth + 1, "triangle-materials=[" + Join(mats, " ") + "]");
                }
                if (m->lines)
                    Line(depth + 1, Array("lines", m->lines, 2 * size_t(m->lineCount), 2));
                if (m->lineColours)
                    Line(depth + 1, Array("line-colours", m->lineColours, 3 * size_t(m->lineCount), 3));
                if (!m->Op95Values().empty())
                    Line(depth + 1, Array("slot95", m->Op95Values().data(), m->Op95Values().size(), 1));
                if (!m->FaceGroupEnds().empty())
                    Line(depth + 1, Array("face-groups", m->FaceGroupEnds().data(), m->FaceGroupEnds().size(), 1));
            }
            return;
        }
        if (auto* s = dynamic_cast<TestHostSprite*>(g)) {
            std::string name = "sprite#" + std::to_string(s->Number());
            if (!printed_.insert(g).second) {
                Line(depth, name + " (again)");
                return;
            }
            std::string p = Params(s->state.params);
            // A sprite shows only its counts, even at full detail.
            Line(depth, name + " mat=" + MaterialRef(s->material) + " vertices=" + std::to_string(s->VertexCount()) +
                            " edges=" + std::to_string(s->EdgeCount()) + (p.empty() ? "" : " " + p));
            if (calls_)
                Line(depth + 1, "calls: " + Calls(s->state.calls));
            return;
        }
        Line(depth, "geometry ?");
    }

    void Material(TestHostMaterial* m) {
        std::string p = Params(m->state.params);
        Line(0,
             "mat#" + std::to_string(m->Number()) + " " + QuoteForDump(Narrow(m->Name())) + (p.empty() ? "" : " " + p));
        if (calls_)
            Line(1, "calls: " + Calls(m->state.calls));
    }

    // Held by reference, so the result must outlive the Dumper.
    const TestHost::ImportResult& r_;
    bool full_;
    bool calls_;
    // Covers the whole dump and not a single node, which is how sharing between nodes is noticed.
    std::set<const HostGeometry*> printed_;
    std::string out_;
};

} // namespace

[[nodiscard]] bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // One read of the file's size; a directory, a device or anything else that is not a plain file cannot be read.
    struct stat info;
    // A stat call follows symbolic links, so a link to a plain file is accepted. On this failure
    // and on a failed open the caller's bytes stay as they were; a failed read empties them.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes.resize(static_cast<size_t>(info.st_size));
    // An empty vector may have a null data pointer, so nothing is read for it. An empty file then
    // gives 0 equal to 0 and counts as a success with no bytes.
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    // A file that grows while it is read is read to its size at the stat; one that shrinks is a failed read.
    const bool ok = got == bytes.size() && !std::ferror(file);
    std::fclose(file);
    if (!ok)
        bytes.clear();
    return ok;
}

// This body runs before the members are destroyed, so registry_ still exists while the plug-in
// handles the command.
TestHost::~TestHost() {
    // The plug-in stays loaded (its static objects live to the end of the process) but must not keep this host's
    // registry: a register command without a registry withdraws it.
    if (entry_)
        entry_(0x1001, 0, 0, 0);
}

bool TestHost::Load(const std::string& pluginPath, std::string* error) {
    // RTLD_NOW makes unresolved symbols fail here, with a message, and not at some later call.
    // RTLD_LOCAL keeps the plug-in's symbols from being used to resolve those of libraries loaded
    // afterwards.
    module_ = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        if (error)
            *error = dlerror();
        return false;
    }
    entry_ = reinterpret_cast<decltype(entry_)>(dlsym(module_, "J5DLLFunc"));
    // Without the export entry_ is null, and Call then answers 0 without entering the plug-in.
    if (!entry_) {
        if (error)
            *error = "no J5DLLFunc in " + pluginPath;
        return false;
    }
    return true;
}

bool TestHost::Open(const std::string& pluginPath, std::string* error) {
    if (!Load(pluginPath, error))
        return false;
    // The address is converted to j5_REGISTRY* before it becomes an integer, because the plug-in
    // uses it as that interface and a base may sit at another address than the whole object. The
    // answer is not tested: true means that the plug-in was loaded and asked to register, and
    // Callback tells whether an importer is there.
    Call(0x1001, reinterpret_cast<std::uint64_t>(static_cast<j5_REGISTRY*>(&registry_)),
         reinterpret_cast<std::uint64_t>(module_));
    return true;
}

std::uint64_t TestHost::Call(std::uint32_t command, std::uint64_t a1, std::uint64_t a2, std::uint64_t a3) {
    // A 0 can thus mean that nothing is loaded as well as being the plug-in's own answer.
    return entry_ ? entry_(command, a1, a2, a3) : 0;
}

HostImporterCallback TestHost::Callback() const {
    // Takes the most recently listed importer, while Import searches the list from the front.
    return registry_.importers.empty() ? nullptr : registry_.importers.back().record.callback;
}

std::string TestHost::Info() {
    std::string s;
    // Registration is run again below, so this mark separates its calls from those Open already
    // caused.
    size_t before = registry_.calls.size();
    std::uint64_t answer = Call(0x1001, reinterpret_cast<std::uint64_t>(static_cast<j5_REGISTRY*>(&registry_)),
                                reinterpret_cast<std::uint64_t>(module_));
    std::vector<std::string> calls(registry_.calls.begin() + static_cast<std::ptrdiff_t>(before),
                                   registry_.calls.end());
    s += "0x1001 -> " + std::to_string(answer) + " registry=[" + Join(calls, " ") + "]\n";
    if (!registry_.importers.empty()) {
        const TestHostRegistry::Importer& imp = registry_.importers.back();
        const ImporterRecord& r = imp.record;
        // Every reserved byte must be zero for the text to say "zero"; a single other value turns
        // it to "set".
        bool reservedZero = std::all_of(r.reserved, r.reserved + sizeof r.reserved, [](std::uint8_t b) { return !b; });
        s += "record size=" + Hex(r.recordSize) + " flags=" + Hex(r.flags) + " extension=\"" + Narrow(imp.extension) +
             "\" description=\"" + Narrow(imp.description) + "\" plugin=" + Guid(r.pluginClassId) +
             " importer=" + Guid(r.importerClassId) + " module=" + (r.moduleHandle == module_ ? "own" : "other") +
             " signature=\"" + imp.signature + "\" callback=" + (r.callback ? "set" : "null") +
             " reserved=" + (reservedZero ? "zero" : "set") + "\n";
    }
    for (std::uint32_t c : {0x1010u, 0x1006u, 0x1002u})
        s += Hex(c) + " -> " + std::to_string(Call(c)) + "\n";
    for (std::uint64_t capacity : {3ull, 0ull}) {
        // The tildes show how much the plug-in wrote: an untouched buffer prints all eight, and
        // the zero behind them ends the text in either case. The capacities 3 and 0 try a buffer
        // that is nearly too small and one with no room at all.
        char16_t buffer[64] = {u'~', u'~', u'~', u'~', u'~', u'~', u'~', u'~', 0};
        std::uint64_t a = Call(0x1020, reinterpret_cast<std::uint64_t>(buffer), 0, capacity);
        s += "0x1020 capacity " + std::to_string(capacity) + " -> " + std::to_string(a) + " \"" + Narrow(buffer) +
             "\"\n";
    }
    char16_t buffer[260] = {};
    std::uint64_t a = Call(0x1021, reinterpret_cast<std::uint64_t>(buffer), 0, 260);
    s += "0x1021 -> " + std::to_string(a) + " \"" + Narrow(buffer) + "\"\n";
    if (HostImporterCallback cb = Callback()) {
        // The answer to code 14 is an address carried in an integer and is read as zero-terminated
        // narrow text, with 0 standing for null.
        std::uintptr_t kinds = cb(14, nullptr, nullptr);
        s += std::string("callback 14 -> \"") + (kinds ? reinterpret_cast<const char*>(kinds) : "null") + "\"\n";
        s += "callback 2 -> " + std::to_string(cb(2, nullptr, nullptr)) + "\n";
    }
    return s;
}

const TestHostRegistry::Importer* TestHost::FindImporter(const std::vector<std::uint8_t>& bytes,
                                                         const std::string& fileName) const {
    std::string ext;
    size_t dot = fileName.rfind('.');
    size_t slash = fileName.find_last_of("/\\");
    // The dot must come after the last slash of either kind, so "dir.v2/model" has no extension
    // while "dir/model.PRC" gives "PRC", without the dot.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        ext = fileName.substr(dot + 1);
    // The cast to unsigned char is required, since tolower is undefined for negative values and a
    // plain char above 127 may be negative.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Importers are tried in list order, each by signature and then by extension. An earlier
    // importer that fits by extension therefore wins over a later one whose signature fits.
    for (const TestHostRegistry::Importer& imp : registry_.importers) {
        std::vector<std::uint8_t> sig = SignatureBytes(imp.signature);
        // An empty signature is excluded because comparing no bytes succeeds and would match every
        // file. The size test keeps the comparison inside a file shorter than the signature.
        if (!sig.empty() && bytes.size() >= sig.size() && std::equal(sig.begin(), sig.end(), bytes.begin()))
            return &imp;
        std::string own = Narrow(imp.extension);
        for (char& c : own)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A file without an extension never matches here, even against an importer registered with
        // an empty one.
        if (!ext.empty() && ext == own)
            return &imp;
    }
    return nullptr;
}

TestHost::ImportResult TestHost::Import(std::vector<std::uint8_t> bytes, const std::string& fileName,
                                        const ImportOptions& options) {
    ImportResult result;
    const TestHostRegistry::Importer* imp = FindImporter(bytes, fileName);
    // The result keeps matched false, answer 0 and a null scene, so callers must test the scene
    // before using it.
    if (!imp || !imp->record.callback)
        return result;
    result.matched = true;
    result.scene.reset(new TestHostScene());
    result.scene->refused = options.refused;
    result.scene->context = new TestHostImportContext(result.scene.get());
    // Moving the bytes leaves the stream as their holder; FindImporter needed them above, so the
    // move has to come after it.
    auto* stream = new TestHostStream(std::move(bytes));
    // The entry "stream" lists the slots this stream refuses; the full map, including other kinds,
    // went to the scene above. The limits below must also be set before the callback starts to
    // read.
    stream->state.refused = options.refused.count("stream") ? options.refused.at("stream") : std::set<int>();
    stream->ThrowAfter(options.throwAfter);
    stream->ShortReadAfter(options.shortAfter);
    // Taken before the callback so that result.log receives only the lines of this import.
    size_t logBefore = registry_.logLines.size();
    // The host hands the plug-in its memory ceiling through the environment, for this import only.
    const char* previousCeiling = std::getenv(kMemoryCeilingVariable);
    // Copied because the pointer from getenv may become invalid once setenv changes the variable;
    // after that it serves only to tell whether the variable existed.
    const std::string savedCeiling = previousCeiling ? previousCeiling : "";
    // With 0 the variable is left alone, so a value already in the environment still reaches the
    // plug-in.
    if (options.memoryCeilingMb != 0)
        setenv(kMemoryCeilingVariable, std::to_string(options.memoryCeilingMb).c_str(), 1);
    result.answer = imp->record.callback(1, stream, result.scene->context);
    if (options.memoryCeilingMb != 0) {
        // A variable that was set to empty text is put back as empty, and one that did not exist
        // is removed.
        if (previousCeiling)
            setenv(kMemoryCeilingVariable, savedCeiling.c_str(), 1);
        else
            unsetenv(kMemoryCeilingVariable);
    }
    // Released only after the callback has answered, since the callback reads through this
    // pointer.
    stream->Release();
    // The dump prints every mesh's box, so those that received none from the plug-in get a
    // computed one.
    for (TestHostMesh* mesh : result.scene->meshes)
        if (!mesh->HasBoundingBox())
            mesh->ComputeBoundingBox();
    result.log.assign(registry_.logLines.begin() + static_cast<std::ptrdiff_t>(logBefore), registry_.logLines.end());
    return result;
}

TestHost::ImportResult TestHost::ImportFile(const std::string& path, const ImportOptions& options) {
    std::vector<std::uint8_t> bytes;
    // An unreadable file gives the same empty result as a file no importer takes.
    if (!ReadWholeFile(path, bytes))
        return ImportResult();
    return Import(std::move(bytes), path, options);
}

std::string TestHost::Dump(const ImportResult& result, DumpDetail detail, bool calls) {
    return Dumper(result, detail, calls).Run();
}

namespace {

// The material's first picture beside the OBJ: an image as stored, a bitmap as a .bmp file.
void WriteTextureFile(const TestHostMaterial& m, const std::string& directory, const std::string& baseName,
                      std::ofstream& mtl) {
    // The channels are tried from 0 to 7 and the first one with a picture ends the search. Within
    // a channel a stored image goes before a bitmap.
    for (int channel = 0; channel < 8; ++channel) {
        std::string name = baseName + "_mat" + std::to_string(m.Number()) + "_" + std::to_string(channel);
        std::vector<std::uint8_t> bytes;
        // Each channel's keys lie 256 apart: channel 0 looks up 0x400B, channel 1 0x410B and
        // channel 7 0x470B.
        auto image = m.state.params.find(0x400B + 256 * channel);
        const std::vector<std::uint8_t> dib = m.Bitmap(channel);
        if (image != m.state.params.end() && image->second.raw) {
            // The raw value carries a HostImage address, so it is turned back into that type
            // first; the step down to TestHostImage is a static_cast, which adjusts the address if
            // the two differ.
            const auto* img = static_cast<const TestHostImage*>(reinterpret_cast<HostImage*>(image->second.raw));
            bytes = img->Bytes();
            name += "." + img->Format();
        } else if (dib.size() >= 40) {
            // A file header before the bitmap: "BM", file size, reserved, offset of the pixels.
            const std::uint32_t size = static_cast<std::uint32_t>(14 + dib.size()), offset = 54;
            // The offset 54 is the 14-byte file header plus a 40-byte info header, with the pixels
            // directly after it. A 2x2 bitmap of 24 bits has rows padded to 8 bytes, so 40 + 16 =
            // 56 bytes and a file size of 70.
            bytes = {'B', 'M'};
            // BMP numbers are stored lowest byte first, so 70 becomes 70, 0, 0, 0.
            for (int k = 0; k < 4; ++k)
                bytes.push_back(static_cast<std::uint8_t>(size >> (8 * k)));
            bytes.insert(bytes.end(), 4, 0);
            for (int k = 0; k < 4; ++k)
                bytes.push_back(static_cast<std::uint8_t>(offset >> (8 * k)));
            bytes.insert(bytes.end(), dib.begin(), dib.end());
            name += ".bmp";
        } else {
            continue;
        }
        std::ofstream out(directory + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Only the file name is written, because the picture lies in the same directory as the
        // MTL.
        mtl << "map_Kd " << name << "\n";
        return;
    }
}

} // namespace

bool TestHost::WriteObj(const ImportResult& result, const std::string& directory, const std::string& baseName) {
    std::string objPath = directory + "/" + baseName + ".obj";
    std::string mtlPath = directory + "/" + baseName + ".mtl";
    std::ofstream obj(objPath), mtl(mtlPath);
    if (!obj || !mtl)
        return false;
    obj << "# vorq-host scene\nmtllib " << baseName << ".mtl\n";
    std::set<int> materials;
    // OBJ indices start at 1 and run through the whole file, not through each object, so these
    // hold the number of the next mesh's first point, texture coordinate and normal.
    size_t base = 1, textureBase = 1, normalBase = 1;
    if (result.scene) {
        for (TestHostNode* n : result.scene->nodes) {
            bool hidden = false;
            // Goes up through all ancestors, since a hidden parent hides what is below it. A node
            // counts as hidden when bit 0 of its display flags is set or its parameter 100 is
            // present with the value 0; an absent parameter does not hide it.
            for (HostNode* p = n; p; p = p->parent) {
                auto* tn = static_cast<TestHostNode*>(p);
                auto it = tn->state.params.find(100);
                hidden = hidden || (p->displayFlags & 1) || (it != tn->state.params.end() && it->second.raw == 0);
            }
            auto* m = dynamic_cast<TestHostMesh*>(n->geometry);
            if (hidden || !m || !m->pointCount)
                continue;
            double w[16];
            n->GetWorldMatrix(reinterpret_cast<MATRIX3D*>(w), 0);
            obj << "o node" << n->Number() << "\n";
            for (std::uint32_t i = 0; i < m->pointCount; ++i) {
                const float* q = m->positions + 3 * i;
                obj << "v";
                // Treats the point as a row vector: column k of the matrix gives component k, and
                // the translation sits in w[12] to w[14]. With an unrotated, unscaled matrix and
                // w[12] = 10, a point at x = 1 comes out at x = 11.
                for (int k = 0; k < 3; ++k)
                    obj << " " << Float(q[0] * w[k] + q[1] * w[4 + k] + q[2] * w[8 + k] + w[12 + k]);
                obj << "\n";
            }
            // Texture coordinates by their own index lists, or one a point.
            const bool uv = m->textureCoordinates && m->TextureCount() > 0 &&
                            (m->triangleTextureIndices || m->TextureCount() == m->pointCount);
            for (std::uint32_t i = 0; uv && i < m->TextureCount(); ++i)
                obj << "vt " << Float(m->textureCoordinates[2 * i]) << " " << Float(m->textureCoordinates[2 * i + 1])
                    << "\n";
            // Normals by the cofactors of the matrix's linear part, which keep them perpendicular to the faces under
            // any scale or mirror, then to unit length.
            const bool withNormals =
                m->normals && m->normalCount > 0 && (m->triangleNormalIndices || m->normalCount == m->pointCount);
            for (std::uint32_t i = 0; withNormals && i < m->normalCount; ++i) {
                const float* q = m->normals + 3 * i;
                double out[3];
                // The cyclic indices yield each cofactor with its sign already right. Scaling x by
                // 2 gives the factors 1, 2, 2, so the normal (1,1,0) becomes (1,2,0), still
                // perpendicular to the edge (1,-1,0), which becomes (2,-1,0). No division by the
                // determinant is needed, so a flat matrix cannot divide by zero.
                for (int k = 0; k < 3; ++k) {
                    const int a = (k + 1) % 3, b = (k + 2) % 3;
                    out[k] = 0.0;
                    for (int r = 0; r < 3; ++r) {
                        const int r1 = (r + 1) % 3, r2 = (r + 2) % 3;
                        out[k] += q[r] * (w[4 * r1 + a] * w[4 * r2 + b] - w[4 * r1 + b] * w[4 * r2 + a]);
                    }
                }
                const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
                obj << "vn";
                // A normal of zero length is written as three zeros instead of being skipped;
                // leaving out its line would shift the index of each later normal.
                for (int k = 0; k < 3; ++k)
                    obj << " " << Float(length > 0.0 ? out[k] / length : 0.0);
                obj << "\n";
            }
            // Reset for each mesh, so every object that has a test material names it again.
            int current = -1;
            auto use = [&](HostMaterial* material) {
                auto* mat = dynamic_cast<TestHostMaterial*>(material);
                // Writes a usemtl line only when the material changes, and notes the number so
                // that the MTL gets a matching entry.
                if (!mat || mat->Number() == current)
                    return;
                current = mat->Number();
                materials.insert(current);
                obj << "usemtl mat" << current << "\n";
            };
            use(m->material);
            // Forms one corner as p, p/t, p//n or p/t/n. With base 9 after a mesh of 8 points,
            // index 2 becomes 11. Without an index list of its own, a coordinate or normal is
            // taken by the point's index, which holds because uv and withNormals then require as
            // many of them as points.
            auto corner = [&](std::uint32_t t, int k) {
                std::string c = std::to_string(base + m->triangles[3 * t + k]);
                if (uv)
                    c += "/" +
                         std::to_string(textureBase + (m->triangleTextureIndices ? m->triangleTextureIndices[3 * t + k]
                                                                                 : m->triangles[3 * t + k]));
                if (withNormals) {
                    const std::uint32_t n =
                        m->triangleNormalIndices ? m->triangleNormalIndices[3 * t + k] : m->triangles[3 * t + k];
                    c += (uv ? "/" : "//") + std::to_string(normalBase + n);
                }
                return c;
            };
            for (std::uint32_t t = 0; m->triangles && t < m->triangleCount; ++t) {
                if (m->triangleMaterials)
                    use(m->triangleMaterials[t]);
                obj << "f " << corner(t, 0) << " " << corner(t, 1) << " " << corner(t, 2) << "\n";
            }
            // The triangles may have ended on another material, so the mesh's own is chosen again
            // before its lines.
            use(m->material);
            for (std::uint32_t l = 0; m->lines && l < m->lineCount; ++l)
                obj << "l " << base + m->lines[2 * l] << " " << base + m->lines[2 * l + 1] << "\n";
            // The bases advance by exactly what was written. Coordinates or normals that were left
            // out must not be counted, or the indices of all later meshes would be off.
            if (uv)
                textureBase += m->TextureCount();
            if (withNormals)
                normalBase += m->normalCount;
            base += m->pointCount;
        }
        for (int number : materials) {
            mtl << "newmtl mat" << number << "\n";
            for (TestHostMaterial* m : result.scene->materials) {
                if (m->Number() != number)
                    continue;
                // Parameter 201 supplies the diffuse colour as text, with a light grey in its
                // place when it is not set.
                auto it = m->state.params.find(201);
                std::string kd = it != m->state.params.end() ? it->second.text : "(0.8,0.8,0.8)";
                // Brackets and commas become spaces, so "(0.8,0.8,0.8)" turns into " 0.8 0.8 0.8
                // ", whose leading space separates it from "Kd".
                for (char& c : kd)
                    if (c == '(' || c == ')' || c == ',')
                        c = ' ';
                mtl << "Kd" << kd << "\n";
                WriteTextureFile(*m, directory, baseName, mtl);
            }
        }
    }
    // The streams keep a failure once it has happened, so one test at the end covers the writes
    // above it. A result without a scene leaves just the OBJ header and an empty MTL, and still
    // answers true.
    return static_cast<bool>(obj) && static_cast<bool>(mtl);
}
