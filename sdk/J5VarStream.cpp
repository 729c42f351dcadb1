/*
 * Writes variants, counted strings and field keys to a host stream and reads them back, each
 * reader taking the bytes in the order its writer put them. A variant becomes its tag word, whose
 * low byte is the type and which also carries flag bits, followed by a payload laid out for that
 * type. Compact integers serve as tags, lengths and ids, and a negative length marks an id key.
 * Containers go through the stream's object calls inside a chunk, and loading one can lead back
 * into LoadVariant, so a shared depth counter bounds the recursion.
 */
#include "sdk/J5VarStream.h"

#include "sdk/J5Exception.h"
#include "sdk/J5Stream.h"
#include "sdk/J5Utf8Char.h"
#include "sdk/J5Var.h"

#include <cstring>

namespace {

// Nested containers are loaded through the host, one stack level each; deeper nesting is unreadable data.
constexpr int kMaxLoadDepth = 256;
// One count for all streams: a load started on a second stream from within an object load adds to
// the same depth.
int g_loadDepth = 0;

// Holds one level of depth for its scope, so the count also drops when LoadObject leaves by an
// exception. Copying is deleted because a copy would decrement without having incremented.
class DepthGuard {
public:
    DepthGuard() { ++g_loadDepth; }
    ~DepthGuard() { --g_loadDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// A count read from the stream is believable when the current chunk can hold that many bytes.
bool FitsChunk(j5_STREAM* stream, std::int32_t count) {
    return count >= 0 && static_cast<std::uint32_t>(count) <= stream->GetChunkSize();
}

} // namespace

void WriteCompactInt(j5_STREAM* stream, std::int32_t value) {
    std::uint8_t bytes[6];
    if (value < 0) {
        bytes[0] = 0xFF;
        stream->WriteBytes(bytes, 1);
        return;
    }
    // For example, 300 (binary 100 101100) is written as the two bytes 0xC4 0xAC.
    const int n = EncodeUtf8Char(static_cast<std::uint32_t>(value), bytes);
    stream->WriteBytes(bytes, static_cast<std::uint32_t>(n));
}

std::int32_t ReadCompactInt(j5_STREAM* stream) {
    std::uint8_t lead = 0;
    stream->ReadBytes(&lead, 1);
    const int followers = Utf8FollowerCount(lead);
    if (followers < 0)
        return -1;
    // Each follower adds six low bits: 0xC4 0xAC starts with payload 4, and 4 << 6 | 0x2C gives
    // 300 again.
    std::uint32_t value = Utf8LeadPayload(lead);
    for (int i = 0; i < followers; ++i) {
        std::uint8_t next = 0;
        stream->ReadBytes(&next, 1);
        value = value << 6 | (next & 0x3Fu);
    }
    return static_cast<std::int32_t>(value);
}

void WriteCountedString(j5_STREAM* stream, const char* text, int length) {
    if (!text)
        text = "";
    // An explicit length lets the bytes contain zeros; measuring the text stops at the first one.
    if (length < 0)
        length = static_cast<int>(std::strlen(text));
    WriteCompactInt(stream, length);
    if (length > 0)
        stream->WriteBytes(text, static_cast<std::uint32_t>(length));
}

void WriteIdKey(j5_STREAM* stream, std::int32_t id) {
    const std::uint8_t marker = 0xFF;
    stream->WriteBytes(&marker, 1);
    WriteCompactInt(stream, id);
}

KeyRead ReadKey(j5_STREAM* stream, std::string& name, std::int32_t* id) {
    name.clear();
    const std::int32_t length = ReadCompactInt(stream);
    // A name's length is never negative, so the marker byte of WriteIdKey lands here and the id
    // follows. With a null id pointer, key 12 comes back as the name "#12".
    if (length < 0) {
        const std::int32_t key = ReadCompactInt(stream);
        if (id) {
            *id = key;
            return KeyRead::kId;
        }
        name = "#" + std::to_string(key);
        return KeyRead::kName;
    }
    // Checked before the resize, so a damaged length cannot demand a huge allocation.
    if (!FitsChunk(stream, length))
        return KeyRead::kUnreadable;
    name.resize(static_cast<std::size_t>(length));
    if (length > 0)
        stream->ReadBytes(name.data(), static_cast<std::uint32_t>(length));
    return KeyRead::kName;
}

void SaveVariant(j5_STREAM* stream, const j5_var& v, j5_CONTEXT context) {
    WriteCompactInt(stream, static_cast<std::int32_t>(v.tag));
    // Has meaning for the types that keep their payload behind a pointer; the number cases ignore
    // it.
    const void* ptr = v.value.ref.ptr;
    switch (v.GetType()) {
    case J5V_EMPTY:
        break;
    case J5V_INT:
        stream->WriteU32(static_cast<std::uint32_t>(v.value.i32));
        break;
    case J5V_INT64:
        // Low half first, the order in which LoadVariant reads the halves.
        stream->WriteU32(static_cast<std::uint32_t>(v.value.i64));
        stream->WriteU32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v.value.i64) >> 32));
        break;
    case J5V_FLOAT:
        stream->WriteFloat(static_cast<float>(v.value.dbl));
        break;
    case J5V_DOUBLE:
        stream->WriteItems(&v.value.dbl, 1, 8);
        break;
    case J5V_STRING:
    case J5V_BLOB:
        WriteCountedString(stream, static_cast<const char*>(ptr), ptr ? v.value.ref.length : 0);
        break;
    case J5V_BOOL: {
        const auto byte = static_cast<std::uint8_t>(v.value.i32);
        stream->WriteBytes(&byte, 1);
        break;
    }
    case J5V_POINT2D:
        stream->WriteItems(v.value.f, 2, 4);
        break;
    case J5V_POINT3D:
        POINT3D(v.value.f[0], v.value.f[1], v.value.f[2]).Save(stream, 0);
        break;
    // The final true makes an identity matrix write its zero mask too. Without it nothing would be
    // written and LoadVariant would take the next bytes for the mask. A null pointer is stored as
    // the identity.
    case J5V_MATRIX:
        (ptr ? MATRIX3D(static_cast<const double*>(ptr), 16) : MATRIX3D()).Save(stream, 0, true);
        break;
    case J5V_FLOAT4: {
        float four[4] = {0, 0, 0, 0};
        if (ptr)
            std::memcpy(four, ptr, sizeof four);
        stream->WriteItems(four, 4, 4);
        break;
    }
    case J5V_GUID: {
        j5_GUID guid{};
        if (ptr)
            guid = *static_cast<const j5_GUID*>(ptr);
        guid.Save(stream, 0);
        break;
    }
    case J5V_ARRAY:
    case J5V_OBJECT:
    case J5V_INTERFACE:
        // Even a null container writes a chunk, since the loader opens one for each container
        // type.
        if (!ptr) {
            stream->BeginChunk(J5_CHUNK_NULL);
            stream->EndChunk();
        } else {
            stream->SaveObject(v.GetInterface(), context, J5_CHUNK_OBJECT);
        }
        break;
    default:
        throw j5_EXCEPTION("j5_var: unknown type during save");
    }
}

J5RESULT LoadVariant(j5_STREAM* stream, j5_var& v, j5_CONTEXT context) {
    v.Clear();
    v.Init();
    const std::int32_t tag = ReadCompactInt(stream);
    if (tag < 0)
        return J5_E_NOTIMPL;
    const std::uint32_t type = static_cast<std::uint32_t>(tag) & 0xFFu;
    switch (type) {
    case J5V_EMPTY:
        break;
    case J5V_INT:
        v.SetInt(static_cast<std::int32_t>(stream->ReadU32()));
        break;
    case J5V_INT64: {
        // Two statements fix the order of the reads; inside one expression the compiler could swap
        // them.
        const std::uint64_t low = stream->ReadU32();
        const std::uint64_t high = stream->ReadU32();
        v.SetInt64(static_cast<std::int64_t>(high << 32 | low));
        break;
    }
    case J5V_FLOAT:
        v.SetFloat(stream->ReadFloat());
        break;
    case J5V_DOUBLE: {
        double d = 0.0;
        stream->ReadItems(&d, 1, 8);
        v.SetDouble(d);
        break;
    }
    case J5V_STRING:
    case J5V_BLOB: {
        std::string text;
        if (ReadKey(stream, text, nullptr) == KeyRead::kUnreadable)
            return J5_E_NOTIMPL;
        if (type == J5V_STRING)
            v.SetString(text.data(), static_cast<int>(text.size()));
        else
            v.SetBlob(text.data(), static_cast<int>(text.size()));
        break;
    }
    case J5V_BOOL: {
        std::uint8_t byte = 0;
        stream->ReadBytes(&byte, 1);
        v.SetBool(byte);
        break;
    }
    case J5V_POINT2D: {
        float two[2] = {0, 0};
        stream->ReadItems(two, 2, 4);
        v.SetPoint2D(POINT2D{two[0], two[1]});
        break;
    }
    case J5V_POINT3D: {
        POINT3D p;
        p.Load(stream);
        v.SetPoint3D(p);
        break;
    }
    case J5V_MATRIX: {
        // A record has no chunk of its own: the matrix is always doubles.
        MATRIX3D m;
        m.LoadDoubles(stream);
        v.SetMatrix(m);
        break;
    }
    case J5V_FLOAT4: {
        float four[4] = {0, 0, 0, 0};
        stream->ReadItems(four, 4, 4);
        v.SetFloat4(four);
        break;
    }
    case J5V_GUID: {
        j5_GUID guid{};
        guid.Load(stream);
        v.SetGUID(guid);
        break;
    }
    case J5V_ARRAY:
    case J5V_OBJECT:
    case J5V_INTERFACE: {
        const std::uint16_t id = stream->OpenNextChunk(0);
        // With 256 object loads active, the next one is refused. The chunk is closed first, so
        // that opens and closes stay paired.
        if (id == J5_CHUNK_OBJECT && g_loadDepth >= kMaxLoadDepth) {
            stream->EndChunk();
            return J5_E_NOTIMPL;
        }
        j5_EXTENSION* object = nullptr;
        if (id == J5_CHUNK_OBJECT) {
            DepthGuard nested;
            object = stream->LoadObject(context);
        }
        if (object)
            v.SetInterface(object, false);
        else
            v.tag = type;
        stream->EndChunk();
        break;
    }
    default:
        return J5_E_NOTIMPL;
    }
    // Flags go in last, because assigning the plain type to the tag above would wipe them.
    v.tag |= static_cast<std::uint32_t>(tag) & J5V_FLAG_BITS;
    return J5_OK;
}
