/*
 * Walks the markup code stream with two cursors: p counts code words, q counts coordinate floats,
 * and each code moves both on by amounts that depend on its class. CheckCodeStream makes a first
 * pass and empties a stream whose codes ask for more floats, words or texts than there are.
 * ComputeBoundingBox makes a second pass that collects points directly and holds text boxes back
 * until a matrix code places them. Both cursors are 64 bits wide, so sums of 32-bit counts from
 * the stream do not wrap before they are compared.
 */
#include "KvKernel/step30/KvMarkupTessData.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvMarkupTessCode.h"
#include "KvKernel/step30/KvMatrix.h"
#include "fonts/KvFontManager.h"

#include <new>

KvMarkupTessData::KvMarkupTessData() : m_label(u"") {}

KvMarkupTessData::~KvMarkupTessData() = default;

std::uint32_t KvMarkupTessData::GetClassId() const {
    return kClassId;
}

bool KvMarkupTessData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvBaseTessData::IsKindOf(classId);
}

std::uint32_t KvMarkupTessData::GetPRCType() const {
    return kPRCType;
}

std::uint32_t KvMarkupTessData::Clone(KvMarkupTessData** out) const {
    if (!out)
        return 200;
    *out = nullptr;
    // The pointer is assigned only once the copy is fully built, so after either exception it
    // still holds the null set above.
    try {
        *out = new KvMarkupTessData(*this);
    } catch (const KvgMallocException&) {
        return 200;
    } catch (const std::bad_alloc&) {
        return 200;
    }
    return 0;
}

namespace {

// Whether the k points from float q on lie within f floats: the last one needs q + 3k - 1 < f.
bool PointsFit(std::uint64_t q, std::uint64_t k, std::uint64_t f) {
    return k == 0 || q + 3 * k <= f;
}

// The coordinate that marks no box, as a double and as the float the coordinates hold.
bool IsNoBoxMark(double v) {
    return v == -1e20 || v == static_cast<double>(-1e20f);
}

} // namespace

bool KvMarkupTessData::CheckCodeStream() {
    const std::uint64_t n = m_codes.GetCount();
    const std::uint64_t f = GetCoordinates().GetCount();
    const std::uint32_t* words = m_codes.GetData();
    const std::uint64_t texts = m_texts.GetCount();
    std::uint64_t q = 0;
    bool sound = true;
    // The last word is never taken for a code.
    for (std::uint64_t p = 0; sound && p + 1 < n;) {
        const KvMarkupTessCode code{words[p]};
        const std::uint64_t m = words[p + 1];
        if (code.IsMatrix()) {
            // A matrix code with m = 0 closes a matrix and takes no floats. Any other m means
            // exactly 16 floats, whatever its value.
            if (m != 0) {
                sound = q + 16 <= f;
                q += 16;
            }
            p += 2;
            continue;
        }
        if (code.IsSingleWord()) {
            p += 1;
            continue;
        }
        // For these kinds m is only a switch: nonzero takes one point of three floats, and the
        // next code follows two words on.
        if (code.IsKind(KvMarkupTessCode::kFaceBlock) || code.IsKind(KvMarkupTessCode::kFrameBlock)) {
            if (m != 0) {
                sound = q + 3 <= f;
                q += 3;
            }
            p += 2;
            continue;
        }
        // Incomplete points or triangles are dropped: for triangles m = 20 gives 20 / 9 = 2
        // triangles, so 6 points or 18 floats are tested, while q still moves on by 20.
        if (code.IsPlain() || code.IsKind(KvMarkupTessCode::kPolygon))
            sound = PointsFit(q, m / 3, f);
        else if (code.IsKind(KvMarkupTessCode::kTriangles))
            sound = PointsFit(q, 3 * (m / 9), f);
        else if (code.IsKind(KvMarkupTessCode::kColour))
            sound = p + 2 < n;
        else if (code.IsKind(KvMarkupTessCode::kFont))
            sound = p + 3 < n;
        else if (code.IsKind(KvMarkupTessCode::kText))
            sound = p + 2 < n && words[p + 2] < texts && q + 2 <= f;
        q += m;
        // The code word, m and the n integer words are passed together: a font code with n = 2 has
        // its words at p + 2 and p + 3, and the next code is at p + 4.
        p += code.Count() + 2;
    }
    // Both arrays go together, since code words without their coordinates have no meaning.
    // ComputeBoundingBox then answers -1 at its first test.
    if (!sound) {
        GetCoordinates().Clear();
        m_codes.Clear();
    }
    return true;
}

std::int32_t KvMarkupTessData::ComputeBoundingBox(KvBoundingBox& box) const {
    const std::uint64_t n = m_codes.GetCount();
    const std::uint64_t f = GetCoordinates().GetCount();
    if (n == 0 || f == 0)
        return -1;
    const std::uint32_t* words = m_codes.GetData();
    const float* xyz = GetCoordinates().GetData();
    // The walk reaches codes that the check does not visit (it passes single-word codes and kind 8 otherwise), so
    // every float, word and text it takes is bounded here again.
    auto addPoints = [&](std::uint64_t q, std::uint64_t k) {
        // Stops at the first point that does not fit completely and keeps those before it.
        for (std::uint64_t j = 0; j < k && q + 3 * j + 3 <= f; ++j) {
            const float* p = xyz + q + 3 * j;
            box.AddPoint(KvgVector3d{p[0], p[1], p[2]}, true);
        }
    };
    // Matrix, font and pending text box carry over from one code to the next: a font applies to
    // the texts after it, and a matrix stays until another is loaded.
    KvMatrix matrix;
    KvFontHandle font;
    KvBoundingBox pending;
    std::uint64_t q = 0;
    for (std::uint64_t p = 0; p + 1 < n;) {
        const KvMarkupTessCode code{words[p]};
        const std::uint64_t m = words[p + 1];
        if (code.IsMatrix()) {
            if (m != 0) {
                if (q + 16 <= f) {
                    for (int i = 0; i < 16; ++i)
                        matrix.GetData()[i] = xyz[q + i];
                }
                q += 16;
            } else if (pending.IsValid()) {
                KvgVector3d low, high;
                TransformPointByMatrix(matrix, pending.min, low, true);
                TransformPointByMatrix(matrix, pending.max, high, true);
                box.AddPoint(low, true);
                box.AddPoint(high, true);
                pending.Reset();
            }
            p += 2;
            continue;
        }
        const std::uint32_t kind = code.Kind();
        if (code.IsExtraData() && (kind == KvMarkupTessCode::kFaceBlock || kind == KvMarkupTessCode::kFrameBlock ||
                                   kind == KvMarkupTessCode::kBlock8)) {
            if (m != 0)
                q += 3;
            p += 2;
            continue;
        }
        if (code.IsPlain() || code.IsKind(KvMarkupTessCode::kPoints) || code.IsKind(KvMarkupTessCode::kPolygon)) {
            addPoints(q, m / 3);
        } else if (code.IsKind(KvMarkupTessCode::kTriangles)) {
            addPoints(q, 3 * (m / 9));
        } else if (code.IsKind(KvMarkupTessCode::kFont) && p + 3 < n) {
            // Unpacks the stored font word: 0x0200C005 gives style 2, size 12 and flags 5.
            font.family = static_cast<std::int32_t>(words[p + 2]);
            font.style = static_cast<std::int32_t>(words[p + 3] >> 24);
            font.size = static_cast<std::int32_t>((words[p + 3] >> 12) & 0xFFF);
            font.SetStyleFlags(static_cast<std::uint8_t>(words[p + 3] & 0xFF));
        } else if (code.IsKind(KvMarkupTessCode::kText) && p + 2 < n && words[p + 2] < m_texts.GetCount()) {
            float advance = 0, ascent = 0;
            KvFontManager::MeasureAdvanceAndAscent(font, m_texts[static_cast<int>(words[p + 2])].GetText(), advance,
                                                   ascent);
            // The text box lies in the text's own plane, from the origin to advance and ascent
            // with z = 0. Several texts before one close merge into a single pending box.
            KvBoundingBox text;
            text.min = KvgVector3d{0, 0, 0};
            text.max = KvgVector3d{advance, ascent, 0};
            pending.Add(text);
        }
        // A single-word code is walked like a plain code without points.
        q += m;
        p += code.Count() + 2;
    }
    // A -1 from here can follow points already added, so the caller's box may have changed.
    if (!box.IsValid() || IsNoBoxMark(box.min.x) || IsNoBoxMark(box.max.x) || IsNoBoxMark(box.min.z) ||
        IsNoBoxMark(box.max.z))
        return -1;
    return 0;
}
