#include "KvKernel/step30/Kv3DTessDataColorAndTextureMap.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvMaterial.h"
#include "KvKernel/step30/KvStepSession.h"

#include <algorithm>

namespace {

std::uint32_t Pack(const std::uint8_t* c, bool rgba) {
    return std::uint32_t(c[0]) << 24 | std::uint32_t(c[1]) << 16 | std::uint32_t(c[2]) << 8 | (rgba ? c[3] : 255u);
}

template <class Array> void SortUnique(Array& array) {
    auto* data = array.GetData();
    const std::uint32_t n = array.GetCount();
    std::sort(data, data + n);
    const std::uint32_t kept = static_cast<std::uint32_t>(std::unique(data, data + n) - data);
    array.Resize(kept);
    array.SetCapacity(kept);
}

} // namespace

bool IsTexturedLineStyle(std::uint16_t style) {
    KvCategory1LineStyles& styles = GetStepSession().GetLineStyles();
    if (style >= styles.GetCount())
        return false;
    const KvCategory1LineStyle& s = styles.GetAt(style);
    if (!s.IsMaterial())
        return false;
    KvHandleT<KvMaterial> material = s.GetMaterial();
    return material && material->IsTextureApplication();
}

Kv3DTessDataColorAndTextureMap::~Kv3DTessDataColorAndTextureMap() = default;

int Kv3DTessDataColorAndTextureMap::Build(const Kv3DTessData& tessellation) {
    m_colors.SetCapacity(0);
    m_textureStyles.SetCapacity(0);
    m_hasAlpha = 0;
    m_hasTexturedEntities = 0;
    const KvgArrayOfFaceTessData& faces = tessellation.GetFaces();
    const std::uint32_t faceCount = faces.GetCount();
    if (faceCount == 0)
        return -1;

    bool anyColours = false;
    std::uint64_t colourRoom = 0;
    std::uint32_t textureCount = 0;
    for (std::uint32_t f = 0; f < faceCount; ++f) {
        const KvFaceTessData& face = faces[int(f)];
        if (face.HasVertexColours()) {
            anyColours = true;
            colourRoom += face.GetVertexColours().GetCount() / 3;
        }
        if (!m_hasTexturedEntities && (face.GetUsedEntities() & kTexturedKinds))
            m_hasTexturedEntities = 1;
        if (m_hasTexturedEntities) {
            const KvgArrayOfUShort& styles = face.GetLineAttributes();
            for (std::uint32_t s = 0; s < styles.GetCount(); ++s)
                if (IsTexturedLineStyle(styles[int(s)]))
                    ++textureCount;
        }
    }
    if (!anyColours && textureCount == 0)
        return -1;
    m_colors.SetCapacity(static_cast<std::uint32_t>(std::min<std::uint64_t>(colourRoom, 0x3FFFFFFFu)));

    for (std::uint32_t f = 0; f < faceCount; ++f) {
        const KvFaceTessData& face = faces[int(f)];
        const KvgArrayOfUShort& styles = face.GetLineAttributes();
        for (std::uint32_t s = 0; textureCount && s < styles.GetCount(); ++s)
            if (IsTexturedLineStyle(styles[int(s)]))
                m_textureStyles.Append(styles[int(s)]);
        if (!face.HasVertexColours())
            continue;
        const KvgArrayOfByte& bytes = face.GetVertexColours();
        const bool rgba = (bytes[0] & KvFaceTessData::kColoursRGBA) != 0;
        if (rgba)
            m_hasAlpha = 1;
        const std::uint32_t size = rgba ? 4 : 3;
        const std::uint32_t n = (bytes.GetCount() - 1) / size;
        for (std::uint32_t i = 0; i < n; ++i)
            m_colors.Append(Pack(bytes.GetData() + 1 + i * size, rgba));
    }
    SortUnique(m_colors);
    SortUnique(m_textureStyles);
    return 0;
}

std::uint32_t Kv3DTessDataColorAndTextureMap::FindColor(const std::uint8_t* colour, bool rgba) const {
    const std::uint32_t n = m_colors.GetCount();
    if (!colour || n == 0)
        return 0xFFFFFFFFu;
    const std::uint32_t value = Pack(colour, rgba);
    const std::uint32_t* data = m_colors.GetData();
    const std::uint32_t* it = std::lower_bound(data, data + n, value);
    return it != data + n && *it == value ? static_cast<std::uint32_t>(it - data) : 0xFFFFFFFFu;
}

void Kv3DTessDataColorAndTextureMap::GetColorRGBA(std::uint32_t i, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                                  std::uint8_t& a) const {
    if (i >= m_colors.GetCount())
        return;
    const std::uint32_t c = m_colors[int(i)];
    r = std::uint8_t(c >> 24);
    g = std::uint8_t(c >> 16);
    b = std::uint8_t(c >> 8);
    a = std::uint8_t(c);
}

void Kv3DTessDataColorAndTextureMap::GetColorRGB(std::uint32_t i, std::uint8_t& r, std::uint8_t& g,
                                                 std::uint8_t& b) const {
    std::uint8_t a = 0;
    GetColorRGBA(i, r, g, b, a);
}
