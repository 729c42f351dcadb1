#include "sdk/J5Var.h"

#include "sdk/J5Exception.h"
#include "sdk/VarArray.h"
#include "sdk/VarObject.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

const char kNotACollection[] = "j5_var: this type is not a collection";

void* HeapCopy(const void* source, std::size_t size) {
    void* copy = std::malloc(size ? size : 1);
    if (copy && size)
        std::memcpy(copy, source, size);
    return copy;
}

bool HoldsInterface(std::uint32_t type) {
    return type >= J5V_ARRAY && type <= J5V_INTERFACE;
}

j5_varObject* ObjectOf(const j5_var& v) {
    return static_cast<j5_varObject*>(static_cast<j5_EXTENSION*>(v.value.ref.ptr));
}
j5_varArray* ArrayOf(const j5_var& v) {
    return static_cast<j5_varArray*>(static_cast<j5_EXTENSION*>(v.value.ref.ptr));
}

bool FloatsEqual(const float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace

j5_var::j5_var(const j5_var& other) {
    Init();
    Copy(other);
}

j5_var::j5_var(j5_var&& other) noexcept : value(other.value), tag(other.tag) {
    other.Init();
}

j5_var& j5_var::operator=(const j5_var& other) {
    if (this != &other) {
        j5_var copy(other);
        *this = std::move(copy);
    }
    return *this;
}

j5_var& j5_var::operator=(j5_var&& other) noexcept {
    if (this != &other) {
        Clear();
        value = other.value;
        tag = other.tag;
        other.Init();
    }
    return *this;
}

void j5_var::Init() {
    std::memset(&value, 0, sizeof value);
    tag = J5V_EMPTY;
}

void j5_var::Clear() {
    switch (GetType()) {
    case J5V_STRING:
    case J5V_BLOB:
    case J5V_MATRIX:
    case J5V_FLOAT4:
    case J5V_GUID:
        std::free(value.ref.ptr);
        break;
    case J5V_ARRAY:
    case J5V_OBJECT:
    case J5V_INTERFACE:
        if (value.ref.ptr)
            static_cast<j5_EXTENSION*>(value.ref.ptr)->Release();
        break;
    default:
        return;
    }
    // The tag stays; forgetting the released pointer makes a second Clear (or the destructor) harmless.
    value.ref.ptr = nullptr;
}

void j5_var::SetInt(std::int32_t v) {
    value.i64 = 0;
    value.i32 = v;
    tag = J5V_INT;
}

void j5_var::SetInt64(std::int64_t v) {
    value.i64 = v;
    tag = J5V_INT64;
}

void j5_var::SetFloat(float v) {
    value.dbl = v;
    tag = J5V_FLOAT;
}

void j5_var::SetDouble(double v) {
    value.dbl = v;
    tag = J5V_DOUBLE;
}

void j5_var::SetString(const char* text, int count) {
    if (!text)
        text = "";
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    auto* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(count) + 1));
    if (copy) {
        std::memcpy(copy, text, static_cast<std::size_t>(count));
        copy[count] = '\0';
    }
    value.ref.ptr = copy;
    value.ref.length = copy ? count : 0;
    tag = J5V_STRING;
}

void j5_var::SetBlob(const void* bytes, int count) {
    if (count < 0)
        count = 0;
    value.ref.ptr = HeapCopy(bytes, static_cast<std::size_t>(count));
    value.ref.length = value.ref.ptr ? count : 0;
    tag = J5V_BLOB;
}

void j5_var::SetBool(std::uint8_t v) {
    value.i64 = v;
    tag = J5V_BOOL;
}

void j5_var::SetPoint2D(const POINT2D& p) {
    std::memset(&value, 0, sizeof value);
    value.f[0] = p.x;
    value.f[1] = p.y;
    tag = J5V_POINT2D;
}

void j5_var::SetPoint3D(const POINT3D& p) {
    std::memset(&value, 0, sizeof value);
    value.f[0] = p.x;
    value.f[1] = p.y;
    value.f[2] = p.z;
    tag = J5V_POINT3D;
}

void j5_var::SetMatrix(const MATRIX3D& m) {
    value.ref.ptr = HeapCopy(m.m, sizeof m.m);
    tag = J5V_MATRIX;
}

void j5_var::SetFloat4(const float* four) {
    value.ref.ptr = HeapCopy(four, 4 * sizeof(float));
    tag = J5V_FLOAT4;
}

void j5_var::SetGUID(const j5_GUID& guid) {
    value.ref.ptr = HeapCopy(&guid, sizeof guid);
    tag = J5V_GUID;
}

void j5_var::SetArray(j5_varArray* array, bool addRef) {
    if (addRef && array)
        array->AddRef();
    std::memset(&value, 0, sizeof value);
    value.ref.ptr = static_cast<j5_EXTENSION*>(array);
    tag = J5V_ARRAY;
}

void j5_var::SetObject(j5_varObject* object, bool addRef) {
    if (addRef && object)
        object->AddRef();
    std::memset(&value, 0, sizeof value);
    value.ref.ptr = static_cast<j5_EXTENSION*>(object);
    tag = J5V_OBJECT;
}

void j5_var::SetInterface(j5_EXTENSION* object, bool addRef) {
    if (addRef && object)
        object->AddRef();
    std::memset(&value, 0, sizeof value);
    value.ref.ptr = object;
    if (object && object->IsTypeOf("VAROBJECT"))
        tag = J5V_OBJECT;
    else if (object && object->IsTypeOf("VARARRAY"))
        tag = J5V_ARRAY;
    else
        tag = J5V_INTERFACE;
}

std::int32_t j5_var::GetInt() const {
    switch (GetType()) {
    case J5V_INT:
    case J5V_INT64:
    case J5V_BOOL:
        return value.i32;
    case J5V_FLOAT:
    case J5V_DOUBLE:
        // Out of range (and NaN) gives the platform's integer indefinite value.
        if (!(value.dbl > -2147483649.0 && value.dbl < 2147483648.0))
            return INT_MIN;
        return static_cast<std::int32_t>(value.dbl);
    case J5V_STRING: {
        if (!value.ref.ptr)
            return 0;
        const long long parsed = std::strtoll(static_cast<const char*>(value.ref.ptr), nullptr, 10);
        return parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : static_cast<std::int32_t>(parsed);
    }
    default:
        return 0;
    }
}

bool j5_var::GetBool() const {
    switch (GetType()) {
    case J5V_STRING:
    case J5V_BLOB:
        return value.ref.length != 0;
    case J5V_ARRAY:
    case J5V_OBJECT:
    case J5V_INTERFACE:
        return value.ref.ptr != nullptr;
    default:
        return GetInt() != 0;
    }
}

const char* j5_var::GetString() const {
    if (GetType() == J5V_STRING && value.ref.ptr)
        return static_cast<const char*>(value.ref.ptr);
    return "";
}

j5_EXTENSION* j5_var::GetInterface() const {
    return HoldsInterface(GetType()) ? static_cast<j5_EXTENSION*>(value.ref.ptr) : nullptr;
}

j5_varObject* j5_var::GetObject() const {
    return GetType() == J5V_OBJECT ? ObjectOf(*this) : nullptr;
}

int j5_var::GetCount() const {
    switch (GetType()) {
    case J5V_STRING:
    case J5V_BLOB:
        return value.ref.length;
    case J5V_ARRAY:
        return value.ref.ptr ? ArrayOf(*this)->GetCount() : 0;
    case J5V_OBJECT:
        return value.ref.ptr ? ObjectOf(*this)->GetCount() : 0;
    default:
        return 0;
    }
}

void j5_var::Copy(const j5_var& source) {
    const void* ptr = source.value.ref.ptr;
    switch (source.GetType()) {
    case J5V_STRING:
        SetString(static_cast<const char*>(ptr), ptr ? source.value.ref.length : 0);
        break;
    case J5V_BLOB:
        SetBlob(ptr, ptr ? source.value.ref.length : 0);
        break;
    case J5V_MATRIX:
        value = source.value;
        value.ref.ptr = ptr ? HeapCopy(ptr, 16 * sizeof(double)) : nullptr;
        tag = J5V_MATRIX;
        break;
    case J5V_FLOAT4:
        value = source.value;
        value.ref.ptr = ptr ? HeapCopy(ptr, 4 * sizeof(float)) : nullptr;
        tag = J5V_FLOAT4;
        break;
    case J5V_GUID:
        value = source.value;
        value.ref.ptr = ptr ? HeapCopy(ptr, sizeof(j5_GUID)) : nullptr;
        tag = J5V_GUID;
        break;
    case J5V_ARRAY:
    case J5V_OBJECT:
        value = source.value;
        tag = source.GetType();
        if (ptr)
            static_cast<j5_EXTENSION*>(value.ref.ptr)->AddRef();
        break;
    case J5V_INTERFACE:
        if (ptr) {
            SetInterface(static_cast<j5_EXTENSION*>(source.value.ref.ptr), true);
        } else {
            value = source.value;
            tag = J5V_INTERFACE;
        }
        break;
    default:
        value = source.value;
        tag = source.tag;
        break;
    }
    tag |= source.tag & J5V_FLAG_BITS;
}

bool j5_var::IsEqual(const j5_var& other) const {
    const std::uint32_t type = GetType();
    if (type != other.GetType())
        return false;
    const void* a = value.ref.ptr;
    const void* b = other.value.ref.ptr;
    switch (type) {
    case J5V_EMPTY:
        return true;
    case J5V_INT:
    case J5V_BOOL:
        return value.i32 == other.value.i32;
    case J5V_FLOAT:
    case J5V_DOUBLE:
        return value.dbl == other.value.dbl;
    case J5V_STRING:
    case J5V_BLOB:
        if (value.ref.length != other.value.ref.length)
            return false;
        return value.ref.length == 0 || (a && b && std::memcmp(a, b, static_cast<std::size_t>(value.ref.length)) == 0);
    case J5V_POINT2D:
        return FloatsEqual(value.f, other.value.f, 2);
    case J5V_POINT3D:
        return FloatsEqual(value.f, other.value.f, 3);
    case J5V_FLOAT4:
        return a && b ? FloatsEqual(static_cast<const float*>(a), static_cast<const float*>(b), 4) : a == b;
    case J5V_MATRIX:
        if (!a || !b)
            return a == b;
        return MATRIX3D(static_cast<const double*>(a), 16).Equal(MATRIX3D(static_cast<const double*>(b), 16), 0);
    case J5V_GUID:
        return a && b ? static_cast<const j5_GUID*>(a)->Compare(*static_cast<const j5_GUID*>(b)) : a == b;
    default:
        return value.i64 == other.value.i64;
    }
}

j5_var& j5_var::operator[](const j5_var& key) {
    const std::uint32_t keyType = key.GetType();
    if (keyType == J5V_EMPTY)
        return *this;
    if (keyType == J5V_ARRAY) {
        j5_var* reached = this;
        if (j5_varArray* path = ArrayOf(key))
            for (int i = 0; i < path->GetCount(); ++i)
                reached = &(*reached)[path->GetAt(i)];
        return *reached;
    }
    if (GetType() == J5V_EMPTY) {
        if (keyType == J5V_STRING)
            SetObject(new VarObject, false);
        else
            SetArray(new VarArray, false);
    }
    if (GetType() == J5V_OBJECT) {
        if (!value.ref.ptr)
            SetObject(new VarObject, false);
        j5_varObject* object = ObjectOf(*this);
        return keyType == J5V_STRING ? object->GetFieldA(key.GetString()) : object->GetField(key.GetInt());
    }
    if (GetType() == J5V_ARRAY) {
        if (!value.ref.ptr)
            SetArray(new VarArray, false);
        return ArrayOf(*this)->GetAt(key.GetInt());
    }
    throw j5_EXCEPTION(kNotACollection);
}

j5_var& j5_var::operator[](int index) {
    if (GetType() == J5V_EMPTY)
        SetArray(new VarArray, false);
    if (GetType() == J5V_OBJECT) {
        if (!value.ref.ptr)
            SetObject(new VarObject, false);
        return ObjectOf(*this)->GetField(index);
    }
    if (GetType() == J5V_ARRAY) {
        if (!value.ref.ptr)
            SetArray(new VarArray, false);
        return ArrayOf(*this)->GetAt(index);
    }
    throw j5_EXCEPTION(kNotACollection);
}

j5_var* j5_var::FindElement(const j5_var& key) {
    const std::uint32_t keyType = key.GetType();
    if (keyType == J5V_EMPTY)
        return this;
    const std::uint32_t type = GetType();
    if ((type == J5V_ARRAY || type == J5V_OBJECT) && !value.ref.ptr)
        return nullptr;
    if (keyType == J5V_ARRAY) {
        j5_var* reached = this;
        if (j5_varArray* path = ArrayOf(key))
            for (int i = 0; i < path->GetCount() && reached; ++i)
                reached = reached->FindElement(path->GetAt(i));
        return reached;
    }
    if (type == J5V_ARRAY) {
        j5_varArray* array = ArrayOf(*this);
        const int index = key.GetInt();
        const int count = array->GetCount();
        if (index >= count || index < -count)
            return nullptr;
        return &array->GetAt(index);
    }
    if (type == J5V_OBJECT) {
        j5_varObject* object = ObjectOf(*this);
        return keyType == J5V_STRING ? object->FindFieldA(key.GetString()) : object->FindField(key.GetInt());
    }
    return nullptr;
}

bool j5_var::RemoveElement(const j5_var& key) {
    const std::uint32_t type = GetType();
    if (type == J5V_ARRAY) {
        j5_varArray* array = ArrayOf(*this);
        return array && array->RemoveRange(key.GetInt(), 1) > 0;
    }
    if (type == J5V_OBJECT) {
        j5_varObject* object = ObjectOf(*this);
        if (!object)
            return false;
        return key.GetType() == J5V_STRING ? object->RemoveFieldA(key.GetString()) : object->RemoveField(key.GetInt());
    }
    return false;
}

void j5_var::NewObject() {
    Clear();
    SetObject(new VarObject, false);
}

J5RESULT j5_var::Detach(int flag) {
    const std::uint32_t type = GetType();
    if (!HoldsInterface(type) || !value.ref.ptr)
        return J5_OK;
    auto* shared = static_cast<j5_EXTENSION*>(value.ref.ptr);
    if (shared->GetRefCount() == 1)
        return J5_OK;
    if (type == J5V_INTERFACE)
        return J5_E_STREAM;
    j5_EXTENSION* clone = type == J5V_ARRAY ? static_cast<j5_EXTENSION*>(ArrayOf(*this)->Clone(flag))
                                            : static_cast<j5_EXTENSION*>(ObjectOf(*this)->Clone(flag));
    if (!clone)
        return J5_E_STREAM;
    shared->Release();
    value.ref.ptr = clone;
    return J5_OK;
}
