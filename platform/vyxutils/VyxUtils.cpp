/*
 * Exposes the vector-font engine as plain functions and keeps a text log of calls. The vf_
 * functions pass their arguments to the one VectorFontEngine, after turning V4CString texts into
 * UTF-16 strings. Calls that create, change, measure text, render or destroy write their log line
 * after the engine has answered, so that the line can show the result; the ascent, descent,
 * reference height and scale getters log nothing. The log lives in memory and is also appended to
 * a file when VORQ_VF_LOG names one.
 */
#include "platform/vyxutils/VyxUtils.h"

#include "platform/vyxutils/VectorFontEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Stored and handed back by the two module functions; the font calls do not use it.
void* g_module = nullptr;

// Made on first use and not deleted, so it can still be written to while other statics are being
// destroyed.
std::string& CallLog() {
    static std::string* log = new std::string();
    return *log;
}

// A null object and a null text both count as empty text.
std::u16string Text(const V4CString* s) {
    const char16_t* t = s ? s->GetText() : nullptr;
    return t ? std::u16string(t) : std::u16string();
}

// UTF-8 of a UTF-16 text for the log, each unit on its own (surrogates are not joined).
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes: 0xE9 becomes C3 A9. The branch below makes three, so 0x20AC becomes E2 82
            // AC.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Quoted(const V4CString* s) {
    return "\"" + Utf8(Text(s)) + "\"";
}

void Log(const std::string& line) {
    CallLog() += line;
    CallLog() += '\n';
    // Looked up for each line, so the target can change while the program runs. If the file cannot
    // be opened, the line is still in the memory log.
    const char* path = std::getenv("VORQ_VF_LOG");
    if (path && *path) {
        if (std::FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
}

// %g keeps six significant digits, so 12.3456789 is logged as 12.3457.
std::string Number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

} // namespace

VYXUTILS_API void SetModuleHandleForDLL(void* module) {
    g_module = module;
}

VYXUTILS_API void* GetModuleHandleForDLL() {
    return g_module;
}

// languageId is logged but does not affect the list. With null records the engine is not asked and
// the result is 0.
VYXUTILS_API int vf_GetFontFamilyStructs(VfFamilyRecord** records, std::uint16_t languageId, void*) {
    int n = 0;
    if (records)
        n = VectorFontEngine::Get().GetFamilies(records);
    char b[48];
    std::snprintf(b, sizeof b, "vf_GetFontFamilyStructs 0x%04x -> %d", languageId, n);
    Log(b);
    return n;
}

VYXUTILS_API std::uint32_t vf_GetVectorFont(const V4CString* faceName, std::uint16_t pointSize) {
    const std::uint32_t id = VectorFontEngine::Get().CreateFont(Text(faceName), pointSize);
    Log("vf_GetVectorFont " + Quoted(faceName) + " " + std::to_string(pointSize) + " -> " + std::to_string(id));
    return id;
}

VYXUTILS_API float vf_GetAdvance(std::uint32_t font, const V4CString* text) {
    const float advance = VectorFontEngine::Get().GetAdvance(font, Text(text));
    Log("vf_GetAdvance " + std::to_string(font) + " " + Quoted(text) + " -> " + Number(advance));
    return advance;
}

VYXUTILS_API float vf_GetAscent(std::uint32_t font) {
    return VectorFontEngine::Get().GetAscent(font);
}

VYXUTILS_API float vf_GetDescent(std::uint32_t font) {
    return VectorFontEngine::Get().GetDescent(font);
}

VYXUTILS_API float vf_GetReferenceHeight(std::uint32_t font) {
    return VectorFontEngine::Get().GetReferenceHeight(font);
}

VYXUTILS_API float vf_GetScalePixel(std::uint32_t font) {
    return VectorFontEngine::Get().Exists(font) ? 1.0f : 0.0f;
}

// Any nonzero value turns the style on, while the log shows the number as it was passed.
VYXUTILS_API void vf_SetBoldSoftware(std::uint32_t font, int on) {
    VectorFontEngine::Get().SetBold(font, on != 0);
    Log("vf_SetBoldSoftware " + std::to_string(font) + " " + std::to_string(on));
}

VYXUTILS_API void vf_SetItalicSoftware(std::uint32_t font, int on) {
    VectorFontEngine::Get().SetItalic(font, on != 0);
    Log("vf_SetItalicSoftware " + std::to_string(font) + " " + std::to_string(on));
}

// Returns 1 for a known font even when the text yields no triangles, as an empty one does; output
// is not written in that case.
VYXUTILS_API int vf_Render(const VfRenderParams* params, const V4CString* text, VfRenderOutput* output) {
    if (!params || !output)
        return 0;
    GlyphMesh mesh;
    const bool drawn = VectorFontEngine::Get().Render(params->fontId, Text(text), params->height, mesh);
    if (drawn && !mesh.indices.empty()) {
        // Two separate malloc blocks that pass to the caller, because mesh ends with this
        // function.
        output->vertices = static_cast<float*>(std::malloc(mesh.xy.size() * sizeof(float)));
        output->indices = static_cast<std::uint32_t*>(std::malloc(mesh.indices.size() * sizeof(std::uint32_t)));
        if (output->vertices && output->indices) {
            std::copy(mesh.xy.begin(), mesh.xy.end(), output->vertices);
            std::copy(mesh.indices.begin(), mesh.indices.end(), output->indices);
            output->vertexCount = static_cast<std::int32_t>(mesh.xy.size() / 2);
            output->indexCount = static_cast<std::int32_t>(mesh.indices.size());
        } else {
            // One of the two may have been allocated. free accepts null, so both are released and
            // cleared together and no half-filled pair goes out.
            std::free(output->vertices);
            std::free(output->indices);
            output->vertices = nullptr;
            output->indices = nullptr;
        }
    }
    Log("vf_Render " + std::to_string(params->fontId) + " " + Quoted(text) + " " + Number(params->height) + " -> " +
        std::to_string(output->vertexCount) + " " + std::to_string(output->indexCount / 3));
    return drawn ? 1 : 0;
}

VYXUTILS_API void vf_Destroy(std::uint32_t font) {
    VectorFontEngine::Get().DestroyFont(font);
    Log("vf_Destroy " + std::to_string(font));
}

// Ends every font id. Numbering starts again at 1, so an id kept from before can later name a
// different font.
VYXUTILS_API void vf_EndInstance(void*) {
    VectorFontEngine::Get().EndInstance();
    Log("vf_EndInstance");
}

// Writes a log line and changes nothing in the engine.
VYXUTILS_API void SetDefaultFont(const V4CString* faceName, int flags) {
    Log("SetDefaultFont " + Quoted(faceName) + " " + std::to_string(flags));
}

// Points into the live log string. The next logged call or a clear can make it invalid, so copy
// the text before calling on.
VYXUTILS_API const char* GetVectorFontCallLog() {
    return CallLog().c_str();
}

VYXUTILS_API void ClearVectorFontCallLog() {
    CallLog().clear();
}
