// The SDK's tagged value: numbers, texts, blobs, small geometric values, GUIDs and host interfaces.
#pragma once

#include "sdk/J5Export.h"
#include "sdk/J5Guid.h"
#include "sdk/Matrix3d.h"
#include "sdk/Point2d.h"
#include "sdk/Point3d.h"

#include <cstdint>

class j5_EXTENSION;
class j5_varArray;
class j5_varObject;

// The low byte of the tag word.
enum j5_VARTYPE : std::uint32_t {
    J5V_EMPTY = 0,
    J5V_INT = 1,
    J5V_INT64 = 2,
    J5V_FLOAT = 3, // held as a double
    J5V_DOUBLE = 4,
    J5V_STRING = 5, // owned narrow text
    J5V_BLOB = 6,   // owned bytes
    J5V_BOOL = 7,
    J5V_POINT2D = 9,
    J5V_POINT3D = 10,
    J5V_MATRIX = 11, // owned MATRIX3D
    J5V_FLOAT4 = 12, // owned four floats
    J5V_GUID = 14,   // owned j5_GUID
    J5V_ARRAY = 15,  // a VarArray reference (may be null)
    J5V_OBJECT = 16, // a VarObject reference (may be null)
    J5V_INTERFACE = 17,
};

// Bits 8-31 of the tag word travel with the value and are never interpreted by the SDK.
constexpr std::uint32_t J5V_FLAG_BITS = 0xFFFFFF00u;

struct J5_EXPORT j5_var {
    union Value {
        std::int32_t i32;
        std::int64_t i64;
        double dbl;
        struct {
            void* ptr;
            std::int32_t length;
        } ref;
        float f[3];
        std::uint8_t bytes[16];
    };

    Value value;
    std::uint32_t tag;

    j5_var() { Init(); }
    // Deep copies (j5_var::Copy); a moved-from variant is left empty.
    j5_var(const j5_var& other);
    j5_var(j5_var&& other) noexcept;
    j5_var& operator=(const j5_var& other);
    j5_var& operator=(j5_var&& other) noexcept;
    // Releases what the value owns.
    ~j5_var() { Clear(); }

    // Type 0, value 0, no flags.
    void Init();
    // Frees owned copies and releases the interface; the tag word and the value area stay as they were.
    void Clear();

    std::uint32_t GetType() const { return tag & 0xFFu; }

    // Setters write the whole tag word (flags 0) and the value without releasing the old contents.
    void SetInt(std::int32_t v);
    void SetInt64(std::int64_t v);
    void SetFloat(float v);
    void SetDouble(double v);
    // A null text counts as ""; a negative count means the whole text.
    void SetString(const char* text, int count = -1);
    void SetBlob(const void* bytes, int count);
    void SetBool(std::uint8_t v);
    void SetPoint2D(const POINT2D& p);
    void SetPoint3D(const POINT3D& p);
    void SetMatrix(const MATRIX3D& m);
    void SetFloat4(const float* four);
    void SetGUID(const j5_GUID& guid);
    void SetArray(j5_varArray* array, bool addRef);
    void SetObject(j5_varObject* object, bool addRef);
    // Types the interface by its type name: 16 for "VAROBJECT", 15 for "VARARRAY", else 17.
    void SetInterface(j5_EXTENSION* object, bool addRef);

    // Low 32 bits of integers and truth values, doubles truncated toward zero, texts with the C "atoi" rules.
    std::int32_t GetInt() const;
    bool GetBool() const;
    // The text of type 5, else "" (never null).
    const char* GetString() const;
    j5_EXTENSION* GetInterface() const;
    j5_varObject* GetObject() const;
    // Length of texts and blobs, elements of an array, fields of an object; else 0.
    int GetCount() const;

    // Copies source into this empty or cleared variant: owned values deeply, interfaces shared with one more
    // reference; the source's flag bits are ORed in.
    void Copy(const j5_var& source);
    // Same type and equal values (flags not compared; interfaces by identity; NaN never equal).
    bool IsEqual(const j5_var& other) const;

    // The element a key reaches, making what is missing: an empty key is this variant, an array key a path, an
    // empty variant becomes a VarObject (text key) or a VarArray. Throws "j5_var: this type is not a collection".
    j5_var& operator[](const j5_var& key);
    j5_var& operator[](int index);
    // The same look-up without making anything; null at the first miss.
    j5_var* FindElement(const j5_var& key);
    bool RemoveElement(const j5_var& key);
    // Releases the value and holds a new empty VarObject.
    void NewObject();
    // Gives a shared container a private clone (-8 when it cannot be cloned); 1 otherwise.
    J5RESULT Detach(int flag);
};

static_assert(sizeof(j5_var) == 24, "the host's variant record is 24 bytes");
