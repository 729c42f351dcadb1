// Test helper: writes markup code streams in their stored form into a new markup tessellation.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvMarkupTessCode.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "fonts/KvFontHandle.h"

#include <cstdint>
#include <initializer_list>

// Writes each instruction as code words in one array and its floats in another, both inside one
// tessellation. An instruction starts with its code and a second word, followed by any parameter
// words. For plain geometry the second word counts the floats; for matrices and blocks it is 1 to
// open and 0 to close. The writing methods return the stream, so calls can be chained, and the
// order of calls is the order of the stream.
class MarkupStream {
public:
    using Code = KvMarkupTessCode;

    MarkupStream() : m_tess(new KvMarkupTessData) {}
    // The stream's handle holds the tessellation, so a caller that needs it after the stream is
    // gone must take its own handle.
    KvMarkupTessData* Get() const { return m_tess.Get(); }

    MarkupStream& Polyline(std::initializer_list<float> points) { return Floats(0, points); }
    MarkupStream& Triangles(std::initializer_list<float> points) {
        return Floats(Code::Make(Code::kTriangles, 0), points);
    }
    MarkupStream& Polygon(std::initializer_list<float> points) { return Floats(Code::Make(Code::kPolygon, 0), points); }
    MarkupStream& PolygonFloats(std::initializer_list<float> floats) { return Polygon(floats); }
    MarkupStream& Colour(std::uint32_t packed) { return Words({Code::Make(Code::kColour, 2), 0, packed, 0}); }
    MarkupStream& Stipple(bool on, std::uint32_t style) {
        return on ? Words({Code::Make(Code::kLineStipple, 1), 0, style})
                  : Words({Code::Make(Code::kLineStipple, 0), 0});
    }
    MarkupStream& Font(const KvFontHandle& f) {
        // Style starts at bit 24, size at bit 12 and flags fill the low 8 bits: style 1, size 10,
        // flags 3 give 0x0100A003. A size of 4096 or more would add into the style.
        const std::uint32_t packed = (std::uint32_t(f.style) << 24) + (std::uint32_t(f.size) << 12) + (f.flags & 0xFF);
        return Words({Code::Make(Code::kFont, 2), 0, std::uint32_t(f.family), packed});
    }
    MarkupStream& Text(const char16_t* text, float first, float second) {
        // The count before the append is the index the new text will get.
        const std::uint32_t index = m_tess->GetTexts().GetCount();
        m_tess->GetTexts().Append(KvString(text));
        return TextIndex(index, first, second);
    }
    MarkupStream& TextIndex(std::uint32_t index, float first, float second) {
        Words({Code::Make(Code::kText, 1), 2, index});
        return Append({first, second});
    }
    MarkupStream& Matrix(std::initializer_list<float> values) {
        // The second word is 1 whatever the number of values, since it marks a push rather than a
        // float count.
        Words({Code::kMatrix, 1});
        return Append(values);
    }
    MarkupStream& PopMatrix() { return Words({Code::kMatrix, 0}); }
    MarkupStream& OpenBlock(std::uint32_t kind, std::initializer_list<float> anchor) {
        Words({Code::Make(kind, 0), 1});
        return Append(anchor);
    }
    // Takes the same kind as the matching OpenBlock, because the kind is part of the code word.
    MarkupStream& CloseBlock(std::uint32_t kind) { return Words({Code::Make(kind, 0), 0}); }

private:
    MarkupStream& Floats(std::uint32_t code, std::initializer_list<float> floats) {
        // Counts floats, not points: one triangle gives 9.
        Words({code, static_cast<std::uint32_t>(floats.size())});
        return Append(floats);
    }
    MarkupStream& Words(std::initializer_list<std::uint32_t> words) {
        for (std::uint32_t w : words)
            m_tess->GetCodes().Append(w);
        return *this;
    }
    MarkupStream& Append(std::initializer_list<float> floats) {
        for (float f : floats)
            m_tess->GetCoordinates().Append(f);
        return *this;
    }

    KvHandleT<KvMarkupTessData> m_tess;
};
