// The vector-font engine of the stand-in library: a fixed family table, fonts from FreeType or boxes, renderings.
#pragma once

#include "platform/vyxutils/GlyphTessellator.h"
#include "platform/vyxutils/VyxUtils.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class VectorFontEngine {
public:
    // The process's engine (made on first use, never destroyed: fonts end with vf_EndInstance).
    static VectorFontEngine& Get();

    // The fixed family table as a malloc'ed record array; its length.
    int GetFamilies(VfFamilyRecord** records) const;
    // 0 when the face is not in the table or its file cannot be loaded.
    std::uint32_t CreateFont(const std::u16string& face, std::uint16_t pointSize);
    void DestroyFont(std::uint32_t id);
    void EndInstance();

    float GetAdvance(std::uint32_t id, const std::u16string& text);
    float GetAscent(std::uint32_t id) const;
    float GetDescent(std::uint32_t id) const;
    float GetReferenceHeight(std::uint32_t id) const;
    bool Exists(std::uint32_t id) const { return m_fonts.count(id) != 0; }
    void SetBold(std::uint32_t id, bool on);
    void SetItalic(std::uint32_t id, bool on);
    // Appends the text's triangles laid out from x = 0 and scaled by height / reference height when height is
    // above 0. False for an unknown font.
    bool Render(std::uint32_t id, const std::u16string& text, float height, GlyphMesh& mesh);

    // The folder of the font files: VORQ_FONT_DIR, else the one found at build time.
    static std::string GetFontDirectory();

private:
    struct Font;
    struct Glyph {
        GlyphMesh mesh; // in points, pen at 0; made on the first rendering
        double advance = 0;
        bool meshMade = false;
    };

    VectorFontEngine();
    ~VectorFontEngine();
    // The glyph's advance, and its mesh too when withMesh: measuring text needs no triangles.
    const Glyph& GetGlyph(Font& font, char32_t code, bool withMesh);
    void MakeGlyph(Font& font, char32_t code, Glyph& glyph, bool withMesh);
    bool OpenFace(Font& font, const std::string& path);
    void ReleaseFace(Font& font);
    Font* Find(std::uint32_t id) const;

    // One FreeType face per font file, shared by the fonts of every size (glyphs are loaded unscaled): a file
    // asking for many sizes costs a font record each, not a face each.
    struct SharedFace {
        void* face = nullptr; // FT_Face
        int users = 0;
    };

    void* m_library = nullptr; // FT_Library, made with the first font file
    std::map<std::string, SharedFace> m_faces;
    std::map<std::uint32_t, std::unique_ptr<Font>> m_fonts;
    std::uint32_t m_nextId = 1;
};
