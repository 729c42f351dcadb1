// The maker's utility library as the plug-in links it (libVyxUtils.so stand-in): module handle, vector fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#define VYXUTILS_API extern "C" __attribute__((visibility("default")))

// The engine's string, passed by address: a one-slot virtual table (the deleting destructor), then a shared text
// record. Plug-in and engine use this one inline class; both allocate on the one C heap.
class V4CString {
public:
    // A zero-terminated copy of the text; a null text gives a null text.
    explicit V4CString(const char16_t* text) {
        m_record = static_cast<Record*>(std::malloc(sizeof(Record)));
        if (!m_record)
            return;
        m_record->count = 1;
        m_record->text = nullptr;
        if (text) {
            std::size_t n = 0;
            while (text[n])
                ++n;
            m_record->text = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
            if (m_record->text)
                std::memcpy(m_record->text, text, (n + 1) * sizeof(char16_t));
        }
    }
    // Copies share the text record.
    V4CString(const V4CString& other) : m_record(other.m_record) {
        if (m_record)
            ++m_record->count;
    }
    V4CString& operator=(const V4CString&) = delete;
    virtual ~V4CString() {
        if (m_record && --m_record->count == 0) {
            std::free(m_record->text);
            std::free(m_record);
        }
    }

    // The text, or null.
    const char16_t* GetText() const { return m_record ? m_record->text : nullptr; }
    // Length in 16-bit units; 0 for a null text.
    std::size_t GetLength() const {
        const char16_t* t = GetText();
        std::size_t n = 0;
        while (t && t[n])
            ++n;
        return n;
    }

private:
    struct Record {
        char16_t* text;
        std::uint32_t count;
    };
    Record* m_record;
};
static_assert(sizeof(V4CString) == 16, "V4CString is a table pointer and a record pointer");

// One font family as the engine lists it; an array of these is malloc'ed by vf_GetFontFamilyStructs and freed by
// the caller with free.
struct VfFamilyRecord {
    char16_t familyName[32];   // zero-terminated
    char16_t faceNames[192];   // '|'-separated, zero-terminated
    std::uint8_t faceKinds[6]; // style kind of each face in face order: 0 regular, 1 italic, 2 bold, 3 bold italic
    std::uint8_t engineByte;
    std::uint8_t unused;
    std::int16_t faceCount;
};
static_assert(sizeof(VfFamilyRecord) == 458, "family record size");
static_assert(offsetof(VfFamilyRecord, faceNames) == 64, "face names offset");
static_assert(offsetof(VfFamilyRecord, faceKinds) == 448, "face kinds offset");
static_assert(offsetof(VfFamilyRecord, engineByte) == 454, "engine byte offset");
static_assert(offsetof(VfFamilyRecord, faceCount) == 456, "face count offset");

// Render flags (VfRenderParams::flags).
constexpr std::uint32_t kVfRenderFlag08 = 1;
constexpr std::uint32_t kVfRenderFlag20 = 2;
constexpr std::uint32_t kVfRenderFlag10 = 4;
constexpr std::uint32_t kVfRenderFlag80 = 8;

// What vf_Render draws, zeroed and filled by the caller.
struct VfRenderParams {
    std::uint32_t pointSize;
    std::uint32_t flags;
    float sizeValue8; // not used by this engine yet
    float height;     // above 0: the text is scaled so that its reference height is this
    float scale;
    float scalePixel;
    std::uint16_t fontId;
    std::uint16_t reserved;
};
static_assert(sizeof(VfRenderParams) == 28, "render parameters size");
static_assert(offsetof(VfRenderParams, sizeValue8) == 8, "first size value offset");
static_assert(offsetof(VfRenderParams, height) == 12, "height offset");
static_assert(offsetof(VfRenderParams, scale) == 16, "scale offset");
static_assert(offsetof(VfRenderParams, scalePixel) == 20, "scale pixel offset");
static_assert(offsetof(VfRenderParams, fontId) == 24, "font id offset");

// The rendered text, zeroed by the caller and filled by the engine: 2D vertices (x, y) and three indices per
// triangle, both arrays malloc'ed by the engine and freed by the caller with free. The reserved fields are the
// engine's own; the caller neither reads nor sets them.
struct VfRenderOutput {
    std::uint32_t reserved0;
    std::int32_t vertexCount;
    std::int32_t indexCount;
    std::uint32_t reserved1[3];
    float* vertices;
    std::uint32_t* indices;
    std::uint8_t reserved2[16];
};
static_assert(sizeof(VfRenderOutput) == 56, "render output size");
static_assert(offsetof(VfRenderOutput, vertexCount) == 4, "vertex count offset");
static_assert(offsetof(VfRenderOutput, indexCount) == 8, "index count offset");
static_assert(offsetof(VfRenderOutput, vertices) == 24, "vertices offset");
static_assert(offsetof(VfRenderOutput, indices) == 32, "indices offset");

// Boxes mode (environment VORQ_VF_BOXES=1 when a font is made): no font file; every non-space character is a
// rectangle kVfBoxWidth x P wide and one reference height tall at the pen, drawn as 4 vertices and 2 triangles;
// every character advances kVfBoxWidth x P. The fixed measures of a P-point boxes font, per point:
constexpr float kVfBoxWidth = 0.6f;
constexpr float kVfBoxAscent = 0.8f;
constexpr float kVfBoxDescent = 0.2f;
constexpr float kVfBoxReferenceHeight = 0.7f;

// Hands the library the module handle of the plug-in that uses it.
VYXUTILS_API void SetModuleHandleForDLL(void* module);
// The handle last given to SetModuleHandleForDLL (null before); the stand-in's read-back for tests.
VYXUTILS_API void* GetModuleHandleForDLL();

// The font families the engine offers (the language and the name list are not used): the record array through
// records, its length as the result; 0 and a null array when there are none.
VYXUTILS_API int vf_GetFontFamilyStructs(VfFamilyRecord** records, std::uint16_t languageId, void* names);
// A font of that face at that point size; its id, or 0 when the face is unknown or its file cannot be loaded.
VYXUTILS_API std::uint32_t vf_GetVectorFont(const V4CString* faceName, std::uint16_t pointSize);
// Measures of a font in points (0 for an unknown id): the advance of a text (sum of the glyph advances), the
// ascent and descent (both positive), the reference (cap) height, and the pixel scale (1).
VYXUTILS_API float vf_GetAdvance(std::uint32_t font, const V4CString* text);
VYXUTILS_API float vf_GetAscent(std::uint32_t font);
VYXUTILS_API float vf_GetDescent(std::uint32_t font);
VYXUTILS_API float vf_GetReferenceHeight(std::uint32_t font);
VYXUTILS_API float vf_GetScalePixel(std::uint32_t font);
// Software bold (outlines emboldened) and italic (12-degree shear) for a font whose face lacks that style.
VYXUTILS_API void vf_SetBoldSoftware(std::uint32_t font, int on);
VYXUTILS_API void vf_SetItalicSoftware(std::uint32_t font, int on);
// The text's glyphs as filled triangles on the baseline from x = 0; 1 when drawn, 0 for an unknown font.
VYXUTILS_API int vf_Render(const VfRenderParams* params, const V4CString* text, VfRenderOutput* output);
VYXUTILS_API void vf_Destroy(std::uint32_t font);
// Destroys every font of the instance; safe to call again.
VYXUTILS_API void vf_EndInstance(void* owner);
// Records the face used when no other is named.
VYXUTILS_API void SetDefaultFont(const V4CString* faceName, int flags);

// The stand-in's read-back for tests: one line per call received (also appended to the file that the
// environment variable VORQ_VF_LOG names when it is set), and its reset.
VYXUTILS_API const char* GetVectorFontCallLog();
VYXUTILS_API void ClearVectorFontCallLog();
