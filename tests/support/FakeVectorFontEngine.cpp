/*
 * Answers the vector-font functions from one shared object, so that a test can script the families
 * and then inspect what its caller asked for. The free functions fetch that object through Get,
 * let it do the work and, for many of them, append a line to its log. Fonts are just ids mapped to
 * point sizes, and the metrics are fixed factors times that size. A test should call Reset first,
 * because the object outlives single tests.
 */
#include "FakeVectorFontEngine.h"

#include "KvKernel/base/KvString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::string FakeEngineUtf8(const char16_t* text) {
    const KvString s(text);
    // A UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for its two
    // units), and one byte is spare. The resize then trims to the length written.
    std::string out(3 * std::size_t(s.GetLength()) + 1, '\0');
    out.resize(s.ToUtf8Buffer(&out[0], out.size()));
    return out;
}

namespace {

std::string Utf8(const V4CString* s) {
    return FakeEngineUtf8(s ? s->GetText() : nullptr);
}

void CopyText(char16_t* to, std::size_t capacity, const std::u16string& from) {
    // One unit is kept for the terminator, so a 32-unit field takes at most 31 units of a longer
    // name.
    std::size_t n = std::min(from.size(), capacity - 1);
    std::memcpy(to, from.data(), n * sizeof(char16_t));
    to[n] = 0;
}

} // namespace

FakeVectorFontEngine& FakeVectorFontEngine::Get() {
    // Never destroyed: the font table may end the engine's instance while the process exits.
    static FakeVectorFontEngine* engine = new FakeVectorFontEngine();
    return *engine;
}

// Assigning a fresh object also cancels AnswerNullRecords and restarts font ids at 1, while
// references from Get stay valid.
void FakeVectorFontEngine::Reset() {
    *this = FakeVectorFontEngine();
}

bool FakeVectorFontEngine::Called(const std::string& prefix) const {
    for (const std::string& c : m_calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

void FakeVectorFontEngine::AddFamily(const std::u16string& name, const std::vector<FakeFace>& faces,
                                     std::uint8_t engineByte) {
    VfFamilyRecord r;
    // Zeroing first gives the face kinds that are not filled below a known value.
    std::memset(&r, 0, sizeof r);
    CopyText(r.familyName, 32, name);
    std::u16string list;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // Names are joined by a bar, so Regular and Bold become Regular|Bold. Faces beyond the
        // faceKinds array still appear in the name list and the count, but without a kind.
        if (i)
            list += u'|';
        list += faces[i].name;
        if (i < sizeof r.faceKinds)
            r.faceKinds[i] = faces[i].kind;
    }
    CopyText(r.faceNames, 192, list);
    r.engineByte = engineByte;
    r.faceCount = static_cast<std::int16_t>(faces.size());
    m_records.push_back(r);
}

int FakeVectorFontEngine::GetFamilies(VfFamilyRecord** records) {
    // This takes precedence over added families, and a nonzero count can be paired with the null
    // array to try the caller's handling of it.
    if (m_nullRecords) {
        *records = nullptr;
        return m_nullCount;
    }
    *records = nullptr;
    // An empty list answers null and 0. Otherwise the caller gets its own malloc copy, so freeing
    // it leaves the scripted records intact for the next call.
    if (m_records.empty())
        return 0;
    *records = static_cast<VfFamilyRecord*>(std::malloc(m_records.size() * sizeof(VfFamilyRecord)));
    std::memcpy(*records, m_records.data(), m_records.size() * sizeof(VfFamilyRecord));
    return static_cast<int>(m_records.size());
}

std::uint32_t FakeVectorFontEngine::CreateFont(const char16_t*, std::uint16_t size) {
    // The face name plays no part, and equal requests get different ids. Neither Destroy nor
    // EndInstance rewinds the counter, so an old id does not come to mean a newer font.
    const std::uint32_t id = m_nextId++;
    m_fonts[id] = size;
    return id;
}

std::uint16_t FakeVectorFontEngine::PointSize(std::uint32_t id) const {
    auto it = m_fonts.find(id);
    // An unknown or destroyed id has size 0, which makes the metrics computed from it 0 as well.
    return it == m_fonts.end() ? 0 : it->second;
}

// The engine's functions, answered by the fake.

VYXUTILS_API int vf_GetFontFamilyStructs(VfFamilyRecord** records, std::uint16_t languageId, void*) {
    FakeVectorFontEngine& e = FakeVectorFontEngine::Get();
    // Runs before the logging because the line includes the resulting count.
    const int n = e.GetFamilies(records);
    e.Log("vf_GetFontFamilyStructs " + std::to_string(languageId) + " -> " + std::to_string(n));
    return n;
}

VYXUTILS_API std::uint32_t vf_GetVectorFont(const V4CString* face, std::uint16_t size) {
    FakeVectorFontEngine& e = FakeVectorFontEngine::Get();
    const std::uint32_t id = e.CreateFont(face->GetText(), size);
    e.Log("vf_GetVectorFont " + Utf8(face) + " " + std::to_string(size) + " -> " + std::to_string(id));
    return id;
}

VYXUTILS_API float vf_GetAdvance(std::uint32_t font, const V4CString* text) {
    FakeVectorFontEngine& e = FakeVectorFontEngine::Get();
    e.Log("vf_GetAdvance " + std::to_string(font) + " " + Utf8(text));
    // At size 10, a text of length 4 advances 0.6 * 10 * 4 = 24.
    return FakeVectorFontEngine::kAdvancePerPoint * e.PointSize(font) * static_cast<float>(text->GetLength());
}

// The ascent, descent, reference height and pixel scale leave no line in the log, so Called cannot
// find them. A 12 point font answers 9, 3 and 6 for the first three.
VYXUTILS_API float vf_GetAscent(std::uint32_t font) {
    return FakeVectorFontEngine::kAscentPerPoint * FakeVectorFontEngine::Get().PointSize(font);
}

VYXUTILS_API float vf_GetDescent(std::uint32_t font) {
    return FakeVectorFontEngine::kDescentPerPoint * FakeVectorFontEngine::Get().PointSize(font);
}

VYXUTILS_API float vf_GetReferenceHeight(std::uint32_t font) {
    return FakeVectorFontEngine::kReferenceHeightPerPoint * FakeVectorFontEngine::Get().PointSize(font);
}

VYXUTILS_API float vf_GetScalePixel(std::uint32_t font) {
    // Unlike the other metrics this does not grow with the size, so existence has to be tested
    // explicitly.
    return FakeVectorFontEngine::Get().Exists(font) ? FakeVectorFontEngine::kScalePixel : 0.0f;
}

VYXUTILS_API void vf_SetBoldSoftware(std::uint32_t font, int on) {
    FakeVectorFontEngine::Get().Log("vf_SetBoldSoftware " + std::to_string(font) + " " + std::to_string(on));
}

VYXUTILS_API void vf_SetItalicSoftware(std::uint32_t font, int on) {
    FakeVectorFontEngine::Get().Log("vf_SetItalicSoftware " + std::to_string(font) + " " + std::to_string(on));
}

// One triangle per character, so that callers free real arrays.
VYXUTILS_API int vf_Render(const VfRenderParams* params, const V4CString* text, VfRenderOutput* out) {
    FakeVectorFontEngine& e = FakeVectorFontEngine::Get();
    // Recorded before the check for empty text, so such a call can be inspected too.
    e.SetLastRenderParams(*params);
    e.Log("vf_Render " + std::to_string(params->fontId) + " " + Utf8(text));
    const std::size_t n = text->GetLength();
    // Empty text counts as success but leaves out untouched; its fields keep what the caller put
    // there.
    if (n == 0)
        return 1;
    out->vertices = static_cast<float*>(std::malloc(n * 6 * sizeof(float)));
    out->indices = static_cast<std::uint32_t*>(std::malloc(n * 3 * sizeof(std::uint32_t)));
    for (std::size_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(i);
        // Character 2 gives (2,0), (3,0), (2,1) with indices 6, 7, 8; no vertices are shared
        // between characters.
        const float tri[6] = {x, 0, x + 1, 0, x, 1};
        std::memcpy(out->vertices + 6 * i, tri, sizeof tri);
        for (std::uint32_t k = 0; k < 3; ++k)
            out->indices[3 * i + k] = static_cast<std::uint32_t>(3 * i + k);
    }
    out->vertexCount = static_cast<std::int32_t>(3 * n);
    out->indexCount = static_cast<std::int32_t>(3 * n);
    return 1;
}

VYXUTILS_API void vf_Destroy(std::uint32_t font) {
    FakeVectorFontEngine& e = FakeVectorFontEngine::Get();
    // Erasing an id that is not in the map does nothing, and the call is logged all the same.
    e.Destroy(font);
    e.Log("vf_Destroy " + std::to_string(font));
}

VYXUTILS_API void vf_EndInstance(void*) {
    FakeVectorFontEngine& e = FakeVectorFontEngine::Get();
    e.EndInstance();
    e.Log("vf_EndInstance");
}

VYXUTILS_API void SetDefaultFont(const V4CString* face, int flags) {
    FakeVectorFontEngine::Get().Log("SetDefaultFont " + Utf8(face) + " " + std::to_string(flags));
}

VYXUTILS_API void SetModuleHandleForDLL(void*) {}

VYXUTILS_API void* GetModuleHandleForDLL() {
    return nullptr;
}

VYXUTILS_API const char* GetVectorFontCallLog() {
    return "";
}

VYXUTILS_API void ClearVectorFontCallLog() {
    FakeVectorFontEngine::Get().ClearCalls();
}
