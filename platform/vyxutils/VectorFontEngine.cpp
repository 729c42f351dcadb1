/*
 * Keeps numbered fonts over a fixed family table, measures text with them and lays it out as
 * triangles. CreateFont looks up a face name, then either sets box metrics or opens a font file,
 * whose FreeType face is shared by the fonts on that path and counted by users. Text is split into
 * code points, and each goes through the font's glyph cache, which MakeGlyph fills on demand with
 * an advance and, for rendering, a mesh from GlyphTessellator. Cached meshes are in points at the
 * font's own size, and Render scales them to the height asked for.
 */
#include "platform/vyxutils/VectorFontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef VORQ_DEFAULT_FONT_DIR
#define VORQ_DEFAULT_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace {

struct FaceDefinition {
    const char16_t* name;
    std::uint8_t kind;
    const char* file; // in the font folder
};

// Entries of faces past faceCount have a null name, so loops must stop at faceCount.
struct FamilyDefinition {
    const char16_t* name;
    FaceDefinition faces[2];
    int faceCount;
};

// The families this engine offers, whatever the machine's fonts. The files are DejaVu's Regular and Bold faces;
// italic requests take the software-style path of the font manager.
const FamilyDefinition kFamilies[] = {
    {u"Selvane Pro", {{u"Selvane Pro", 0, "DejaVuSans.ttf"}, {u"Selvane Pro Bold", 2, "DejaVuSans-Bold.ttf"}}, 2},
    {u"Selvane CAD", {{u"Selvane CAD", 0, "DejaVuSans.ttf"}, {}}, 1},
    {u"DejaVu Sans Mono",
     {{u"DejaVu Sans Mono", 0, "DejaVuSansMono.ttf"}, {u"DejaVu Sans Mono Bold", 2, "DejaVuSansMono-Bold.ttf"}},
     2},
    {u"DejaVu Serif", {{u"DejaVu Serif", 0, "DejaVuSerif.ttf"}, {u"DejaVu Serif Bold", 2, "DejaVuSerif-Bold.ttf"}}, 2},
};

// Compares the full face name exactly, case included. Null when no face has it.
const FaceDefinition* FindFace(const std::u16string& name) {
    for (const FamilyDefinition& family : kFamilies)
        for (int i = 0; i < family.faceCount; ++i)
            if (name == family.faces[i].name)
                return &family.faces[i];
    return nullptr;
}

// Copies at most capacity - 1 units and then ends the text, so a longer one is cut: room for 32
// takes 31. capacity must be at least 1.
void CopyText(char16_t* to, std::size_t capacity, const char16_t* from) {
    std::size_t n = 0;
    while (from[n] && n + 1 < capacity) {
        to[n] = from[n];
        ++n;
    }
    to[n] = 0;
}

bool BoxesMode() {
    const char* v = std::getenv("VORQ_VF_BOXES");
    return v && std::strcmp(v, "1") == 0;
}

// Software styles: the stroke added by emboldening, per unit of the em, and the italic slant.
constexpr double kEmboldenPerEm = 1.0 / 24.0;
constexpr double kItalicDegrees = 12.0;
constexpr double kPi = 3.14159265358979323846;

} // namespace

// One record per created font. With boxes set, face stays null and unitScale 0, so glyph code must
// test boxes before it uses them.
struct VectorFontEngine::Font {
    std::uint16_t pointSize = 0;
    bool boxes = false;
    bool bold = false;
    bool italic = false;
    FT_Face face = nullptr; // shared, under facePath in the engine's faces
    std::string facePath;
    double unitScale = 0; // points per font unit
    float ascent = 0;
    float descent = 0;
    float referenceHeight = 0;
    // Holds glyphs for the current bold and italic setting only.
    std::map<char32_t, Glyph> glyphs;
};

VectorFontEngine& VectorFontEngine::Get() {
    static VectorFontEngine* engine = new VectorFontEngine();
    return *engine;
}

VectorFontEngine::VectorFontEngine() = default;

VectorFontEngine::~VectorFontEngine() {
    EndInstance();
}

std::string VectorFontEngine::GetFontDirectory() {
    const char* dir = std::getenv("VORQ_FONT_DIR");
    return dir && *dir ? dir : VORQ_DEFAULT_FONT_DIR;
}

int VectorFontEngine::GetFamilies(VfFamilyRecord** records) const {
    const int n = static_cast<int>(sizeof kFamilies / sizeof kFamilies[0]);
    // The array passes to the caller. If it cannot be allocated, the caller gets null and a count
    // of 0.
    auto* out = static_cast<VfFamilyRecord*>(std::calloc(n, sizeof(VfFamilyRecord)));
    *records = out;
    if (!out)
        return 0;
    for (int f = 0; f < n; ++f) {
        const FamilyDefinition& family = kFamilies[f];
        VfFamilyRecord& r = out[f];
        CopyText(r.familyName, sizeof r.familyName / sizeof r.familyName[0], family.name);
        std::u16string list;
        // Names are joined with a bar in the same order as faceKinds, as in "Selvane Pro|Selvane
        // Pro Bold".
        for (int i = 0; i < family.faceCount; ++i) {
            if (i)
                list += u'|';
            list += family.faces[i].name;
            r.faceKinds[i] = family.faces[i].kind;
        }
        CopyText(r.faceNames, sizeof r.faceNames / sizeof r.faceNames[0], list.c_str());
        r.faceCount = static_cast<std::int16_t>(family.faceCount);
    }
    return n;
}

bool VectorFontEngine::OpenFace(Font& font, const std::string& path) {
    // Started by the first font that needs a file, so box fonts alone do not start FreeType.
    if (!m_library) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return false;
        m_library = library;
    }
    // Adds an empty entry for a new path. The failure paths below erase it again, so that no entry
    // stays behind without a face.
    SharedFace& shared = m_faces[path];
    if (!shared.face) {
        FT_Face opened = nullptr;
        if (FT_New_Face(static_cast<FT_Library>(m_library), path.c_str(), 0, &opened) != 0) {
            m_faces.erase(path);
            return false;
        }
        // Glyphs are loaded as unscaled outlines and sizes are divided by units_per_EM, so
        // bitmap-only fonts and an em of 0 are refused.
        if (!FT_IS_SCALABLE(opened) || opened->units_per_EM == 0) {
            FT_Done_Face(opened);
            m_faces.erase(path);
            return false;
        }
        shared.face = opened;
    }
    // Counted once the face is usable; ReleaseFace takes this one back.
    ++shared.users;
    font.face = static_cast<FT_Face>(shared.face);
    font.facePath = path;
    FT_Face face = font.face;
    // With 12 points and 2048 units per em, a height of 1536 units becomes 9 points.
    font.unitScale = double(font.pointSize) / face->units_per_EM;
    font.ascent = static_cast<float>(face->ascender * font.unitScale);
    // FreeType gives the descender as negative below the baseline, while descent is kept as a
    // positive distance.
    font.descent = static_cast<float>(-face->descender * font.unitScale);
    double capHeight = 0;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // sCapHeight exists from version 2 of the OS/2 table on. Without it the top of 'H' is
    // measured, and the ascender is the last resort.
    if (os2 && os2->version >= 2 && os2->sCapHeight > 0)
        capHeight = os2->sCapHeight;
    else if (FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
        capHeight = double(face->glyph->metrics.horiBearingY);
    if (capHeight <= 0)
        capHeight = face->ascender;
    font.referenceHeight = static_cast<float>(capHeight * font.unitScale);
    return true;
}

std::uint32_t VectorFontEngine::CreateFont(const std::u16string& faceName, std::uint16_t pointSize) {
    const FaceDefinition* face = FindFace(faceName);
    // The count limit also ensures that the id search below finds a free number and ends. 0 means
    // failure and is not given out as an id.
    if (!face || m_fonts.size() >= 0xFFFF)
        return 0;
    auto font = std::make_unique<Font>();
    font->pointSize = pointSize;
    // Read once per font, so a later change of the variable leaves existing fonts as they are.
    font->boxes = BoxesMode();
    if (font->boxes) {
        font->ascent = kVfBoxAscent * pointSize;
        font->descent = kVfBoxDescent * pointSize;
        font->referenceHeight = kVfBoxReferenceHeight * pointSize;
    } else if (!OpenFace(*font, GetFontDirectory() + "/" + face->file)) {
        return 0;
    }
    // Ids fit the 16 bits that the render parameters carry; freed ones are used again.
    while (m_nextId == 0 || m_nextId > 0xFFFF || m_fonts.count(m_nextId))
        m_nextId = m_nextId >= 0xFFFF ? 1 : m_nextId + 1;
    // After 65535 this leaves 65536, which the loop turns back into 1 on the next call.
    const std::uint32_t id = m_nextId++;
    m_fonts.emplace(id, std::move(font));
    return id;
}

void VectorFontEngine::ReleaseFace(Font& font) {
    if (!font.face)
        return;
    auto it = m_faces.find(font.facePath);
    // The last user closes the face and drops its entry, so the next font on this path opens the
    // file again.
    if (it != m_faces.end() && --it->second.users == 0) {
        FT_Done_Face(static_cast<FT_Face>(it->second.face));
        m_faces.erase(it);
    }
    font.face = nullptr;
}

void VectorFontEngine::DestroyFont(std::uint32_t id) {
    auto it = m_fonts.find(id);
    if (it == m_fonts.end())
        return;
    ReleaseFace(*it->second);
    m_fonts.erase(it);
}

// Fonts go first, because releasing them closes their faces, and that needs a live library. The
// resets let a later CreateFont start FreeType anew, with ids from 1.
void VectorFontEngine::EndInstance() {
    while (!m_fonts.empty())
        DestroyFont(m_fonts.begin()->first);
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
    m_library = nullptr;
    m_nextId = 1;
}

VectorFontEngine::Font* VectorFontEngine::Find(std::uint32_t id) const {
    auto it = m_fonts.find(id);
    return it == m_fonts.end() ? nullptr : it->second.get();
}

float VectorFontEngine::GetAscent(std::uint32_t id) const {
    const Font* f = Find(id);
    return f ? f->ascent : 0.0f;
}

float VectorFontEngine::GetDescent(std::uint32_t id) const {
    const Font* f = Find(id);
    return f ? f->descent : 0.0f;
}

float VectorFontEngine::GetReferenceHeight(std::uint32_t id) const {
    const Font* f = Find(id);
    return f ? f->referenceHeight : 0.0f;
}

// Cached meshes have the style built in, so a real change empties the cache. Setting the same
// value again keeps it.
void VectorFontEngine::SetBold(std::uint32_t id, bool on) {
    if (Font* f = Find(id); f && f->bold != on) {
        f->bold = on;
        f->glyphs.clear();
    }
}

void VectorFontEngine::SetItalic(std::uint32_t id, bool on) {
    if (Font* f = Find(id); f && f->italic != on) {
        f->italic = on;
        f->glyphs.clear();
    }
}

namespace {

// The code points of a UTF-16 text; a lone surrogate stands for itself.
std::u32string CodePoints(const std::u16string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Joins a pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

bool IsSpace(char32_t c) {
    return c == u' ' || c == u'\t' || c == 0xA0 || c == u'\n' || c == u'\r';
}

} // namespace

void VectorFontEngine::MakeGlyph(Font& font, char32_t code, Glyph& glyph, bool withMesh) {
    // Set before the work, so a glyph without an outline, or one that fails to load, counts as
    // done and is not tried again on each rendering.
    glyph.meshMade = withMesh;
    if (font.boxes) {
        const float w = kVfBoxWidth * font.pointSize;
        glyph.advance = w;
        if (IsSpace(code))
            return;
        const float h = font.referenceHeight;
        // Four corners counterclockwise from the origin, split into two triangles along the
        // diagonal from corner 0 to corner 2.
        glyph.mesh.xy = {0, 0, w, 0, w, h, 0, h};
        glyph.mesh.indices = {0, 1, 2, 0, 2, 3};
        return;
    }
    FT_Face face = font.face;
    // A character that the font lacks gives index 0, the font's missing-glyph shape.
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return;
    FT_GlyphSlot slot = face->glyph;
    // Taken before the styles are applied, so bold and italic do not change text widths.
    glyph.advance = slot->advance.x * font.unitScale;
    if (!withMesh || slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0)
        return;
    // The styles edit the glyph slot of the shared face. The next load overwrites the slot, so
    // other fonts on this face do not see them. With 2048 units per em the strength is 85.
    if (font.bold)
        FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(face->units_per_EM * kEmboldenPerEm));
    // Moves x by y times tan 12°, about 0.2126, in 16.16 fixed point: a point 1000 units up shifts
    // some 213 to the right, and the baseline stays.
    if (font.italic) {
        FT_Matrix shear = {0x10000, static_cast<FT_Fixed>(std::tan(kItalicDegrees * kPi / 180.0) * 0x10000), 0,
                           0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    GlyphContours contours;
    if (GlyphTessellator::FlattenOutline(&slot->outline, font.unitScale, contours))
        GlyphTessellator::Triangulate(contours, glyph.mesh);
}

// A glyph that was only measured is made again when a mesh is wanted; one with a mesh serves both
// uses. The reference survives further insertions, since std::map does not move its elements, but
// not a style change or DestroyFont.
const VectorFontEngine::Glyph& VectorFontEngine::GetGlyph(Font& font, char32_t code, bool withMesh) {
    auto it = font.glyphs.find(code);
    if (it == font.glyphs.end())
        it = font.glyphs.emplace(code, Glyph()).first;
    else if (it->second.meshMade || !withMesh)
        return it->second;
    // Back to defaults, because MakeGlyph can return early and leave fields unset.
    it->second = Glyph();
    MakeGlyph(font, code, it->second, withMesh);
    return it->second;
}

float VectorFontEngine::GetAdvance(std::uint32_t id, const std::u16string& text) {
    Font* f = Find(id);
    if (!f)
        return 0.0f;
    double advance = 0;
    for (char32_t c : CodePoints(text))
        advance += GetGlyph(*f, c, false).advance;
    return static_cast<float>(advance);
}

bool VectorFontEngine::Render(std::uint32_t id, const std::u16string& text, float height, GlyphMesh& mesh) {
    Font* f = Find(id);
    if (!f)
        return false;
    // Without a positive height and reference height the text keeps its point size. Reference
    // height 9 and height 18 give a scale of 2.
    const double scale = height > 0 && f->referenceHeight > 0 ? height / f->referenceHeight : 1.0;
    double pen = 0;
    for (char32_t c : CodePoints(text)) {
        const Glyph& g = GetGlyph(*f, c, true);
        // Glyph indices count from 0, so they are shifted by the vertices already in mesh.
        const std::uint32_t base = static_cast<std::uint32_t>(mesh.xy.size() / 2);
        for (std::size_t i = 0; i + 1 < g.mesh.xy.size(); i += 2) {
            // pen is in unscaled points and is therefore added before scaling: x = 1 at pen 7 with
            // scale 2 lands on 16.
            mesh.xy.push_back(static_cast<float>((g.mesh.xy[i] + pen) * scale));
            mesh.xy.push_back(static_cast<float>(g.mesh.xy[i + 1] * scale));
        }
        for (std::uint32_t v : g.mesh.indices)
            mesh.indices.push_back(base + v);
        pen += g.advance;
    }
    return true;
}
