/*
 * Gives the entries of the session's line style table their host materials and finds those
 * materials again by position. GetHostMaterialForStyle looks a style up, has CreateColorMaterial
 * fill a material when the style is new, then fetches collection entry index + 1, so materials
 * have to be made in the order of the style table. For a style with a texture,
 * ApplyTextureApplication walks the chain of applications and sets up one channel for each, while
 * PictureToHostTexture hands over the picture itself. The state lives in the session's tables and
 * the import context's collection, none of it here.
 */
#include "plugin/HostMaterials.h"

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvMaterial.h"
#include "KvKernel/step30/KvPicture.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/KvTextureDefinition.h"
#include "platform/hostapi/HostImageFormats.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinGlobalMemory.h"
#include "plugin/ImportContext.h"
#include "plugin/PluginModule.h"
#include "sdk/J5Registry.h"
#include "sdk/J5Stream.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The value argument carries the address of the three floats, not the colour itself, so rgb has to
// point at three valid floats.
void SetColour(HostMaterial* material, int id, const float rgb[3]) {
    material->SetParam(id, reinterpret_cast<std::uint64_t>(rgb), 1);
}

// The address passed on is that of this function's own copy of the value, which ends with the
// call.
void SetFloat(HostMaterial* material, int id, float value) {
    material->SetParam(id, reinterpret_cast<std::uint64_t>(&value), 3);
}

} // namespace

HostMaterial* GetContextCollectionItem(std::int64_t i) {
    HostImportContext* context = GetImportContext();
    // The range is tested on the 64-bit value before it is narrowed to int. With three entries, 0
    // to 2 pass, while -1 and 3 give null.
    if (!context || !context->materials || i < 0 || i >= context->materials->GetCount())
        return nullptr;
    return static_cast<HostMaterial*>(context->materials->At(static_cast<int>(i)));
}

// A generic material's own colours come first. The style's colour index is the fallback, taken
// only when the material gave neither an ambient nor a diffuse colour.
bool CreateColorMaterial(const KvCategory1LineStyle& style, std::uint32_t index) {
    HostImportContext* context = GetImportContext();
    HostMaterial* material = context ? context->MakeMaterial(0) : nullptr;
    if (!material)
        return false;
    material->field50 = 1;
    bool named = false;
    if (const char16_t* name = style.GetName(); name && *name) {
        material->SetName(name);
        named = true;
    }
    // Only ambient and diffuse set this. A material with just an emissive or specular colour still
    // gets the style's colour as its diffuse colour below.
    bool coloured = false;
    if (style.IsMaterial()) {
        KvHandleT<KvMaterial> source = style.GetMaterial();
        float rgb[3];
        if (source->GetAmbientRgb(rgb)) {
            SetColour(material, hostparam::kAmbientColour, rgb);
            coloured = true;
        }
        if (source->GetDiffuseRgb(rgb)) {
            SetColour(material, hostparam::kDiffuseColour, rgb);
            coloured = true;
        }
        if (source->GetEmissiveRgb(rgb))
            SetColour(material, hostparam::kEmissiveColour, rgb);
        if (source->GetSpecularRgb(rgb))
            SetColour(material, hostparam::kSpecularColour, rgb);
        SetFloat(material, hostparam::kShininess, source->GetShininess());
        if (source->IsTextureApplication())
            ApplyTextureApplication(static_cast<const KvTextureApplication&>(*source), material);
    }
    if (!named) {
        // The longest name is 9 characters of prefix and 10 digits, 20 with the terminator, so 24
        // are enough.
        char narrow[24];
        std::snprintf(narrow, sizeof narrow, "PRCColor#%u", index);
        // The array starts as zeros and the loop stops at 23, so the name stays terminated. The
        // text is plain ASCII, which is why a cast is enough to widen each character.
        char16_t wide[24] = {};
        for (int k = 0; narrow[k] && k < 23; ++k)
            wide[k] = static_cast<char16_t>(narrow[k]);
        material->SetName(wide);
    }
    const std::int32_t colour = style.GetColorIndex();
    // An index of -1 means that the style has no colour; the material then keeps the diffuse
    // colour the host gave it.
    if (!coloured && colour != -1) {
        float rgb[3] = {0, 0, 0};
        GetStepSession().GetColors().GetRgb(colour, rgb);
        SetColour(material, hostparam::kDiffuseColour, rgb);
    }
    // The stored value is scaled from 0..255 to 0..1: 255 gives 1.0 and 51 gives 0.2. An undefined
    // transparency leaves the host's opacity alone.
    if (style.IsTransparencyDefined())
        SetFloat(material, hostparam::kOpacity, style.GetTransparency() / 255.0f);
    // Takes bit 3 of the first additional byte as 0 or 1: 0x08 gives 1, 0x07 gives 0.
    material->SetParam(hostparam::kStyleByteBit3, (style.GetAdditionalBytes()[0] >> 3) & 1, 1);
    return true;
}

HostMaterial* GetHostMaterialForStyle(const KvCategory1LineStyle& style, bool* madeNew) {
    if (madeNew)
        *madeNew = false;
    KvCategory1LineStyles& styles = GetStepSession().GetLineStyles();
    // The count is read before FindOrAdd, as the comparison below is how a new style is
    // recognised. With 5 styles stored, a new one gets index 5, which is not below 5, so its
    // material is made; a known one gets 0 to 4.
    const std::uint32_t count = styles.GetCount();
    const std::uint16_t i = styles.FindOrAdd(style, nullptr);
    if (i >= count) {
        if (!CreateColorMaterial(style, i))
            return nullptr;
        if (madeNew)
            *madeNew = true;
    }
    // Style 5 is found at entry 6; entry 0 belongs to no style.
    return GetContextCollectionItem(std::int64_t(i) + 1);
}

// Makes a material for each entry without looking for one that exists, so a second call would make
// them all again.
void RegisterLineStyleMaterials() {
    KvCategory1LineStyles& styles = GetStepSession().GetLineStyles();
    for (std::uint32_t i = 0; i < styles.GetCount(); ++i) {
        // A copy, so that its base part can be exchanged below without changing the style in the
        // session's table.
        KvCategory1LineStyle copy(styles.GetAt(int(i)));
        const KvFileStructureOrigins& origins = styles.GetOrigins(int(i));
        // With exactly one origin, the base part comes from that origin. With none or several
        // there is no single one to choose, and the style keeps its own.
        if (origins.GetCount() == 1)
            static_cast<KvPRCBase&>(copy) = static_cast<const KvPRCBase&>(origins.GetAt(0));
        CreateColorMaterial(copy, i);
    }
}

// Later tests overwrite earlier ones, so the order decides when several attributes are set: 0x1
// with 0x4 gives 2, and 0x8 gives 3 alone but 0 together with 0x1. No attribute at all gives 0.
int TextureChannelOf(const KvTextureDefinition& d) {
    const int base = d.HasMappingAttribute(0x8) || d.HasMappingAttribute(0x10) ? 3 : 0;
    int c = d.HasMappingAttribute(0x1) ? 0 : base;
    if (d.HasMappingAttribute(0x2))
        c = 1;
    if (d.HasMappingAttribute(0x4))
        c = 2;
    if (d.HasMappingAttribute(0x20))
        c = 4;
    if (d.HasMappingAttribute(0x40))
        c = 5;
    if (d.HasMappingAttribute(0x80))
        c = 6;
    if (d.HasMappingAttribute(0x100))
        c = 7;
    return c;
}

namespace {

bool WrapsRepeating(std::uint32_t mode) {
    return mode == 2 || mode == 3 || mode == 4;
}

// One application of a chain; false, nothing set, when its channel was already set up (the chain ends there).
bool ApplyOneTextureApplication(const KvTextureApplication& a, HostMaterial* m) {
    const KvTextureDefinition& d = a.GetTextureDefinition();
    const int c = TextureChannelOf(d);
    if (m->GetChannel(c))
        return false;
    // The parameters of channel c lie c strides above those of channel 0, so this one offset
    // serves for all of them.
    const int channel = hostparam::kChannelStride * c;
    // The present flags are read first and only added to, so bits already set on the channel
    // survive.
    std::uint64_t flags = m->GetParam(hostparam::kTextureFlags + channel, 0, 1);
    if (WrapsRepeating(d.GetWrappingModeS()))
        flags |= hostparam::kTextureRepeatS;
    if (WrapsRepeating(d.GetWrappingModeT()))
        flags |= hostparam::kTextureRepeatT;
    if (d.GetTextureFunction() == 1)
        flags |= hostparam::kTextureFunction1;
    m->SetParam(hostparam::kTextureFlags + channel, flags, 1);
    if (d.GetTextureTransformation()) {
        // A scale of zero or less counts as 1, which also keeps the divisions below from dividing
        // by zero.
        const double sS = d.GetScaleS() > 0 ? d.GetScaleS() : 1.0;
        const double sT = d.GetScaleT() > 0 ? d.GetScaleT() : 1.0;
        const double tS = d.GetTranslationS(), tT = d.GetTranslationT();
        const double angle = d.GetRotationAngle();
        double u = tS / sS, v = tT / sT;
        // The angle is a divisor here, so an angle of 0 must not enter this branch.
        if (angle > 0) {
            SetFloat(m, hostparam::kTextureRotation + channel, static_cast<float>(angle));
            u = (tS / sS + tT / sT) / (2 * angle);
            v = (tT / sT - tS / sS) / (2 * angle);
        }
        SetFloat(m, hostparam::kTextureOffsetU + channel, static_cast<float>(u));
        SetFloat(m, hostparam::kTextureOffsetV + channel, static_cast<float>(v));
        SetFloat(m, hostparam::kTextureScaleS + channel, static_cast<float>(sS));
        SetFloat(m, hostparam::kTextureScaleT + channel, static_cast<float>(sT));
    }
    // Only the first intensity is used, however many the definition lists.
    if (d.GetMappingAttributeIntensities().GetCount() > 0)
        SetFloat(m, hostparam::kTextureIntensity + channel, static_cast<float>(d.GetMappingAttributeIntensities()[0]));
    bool alpha = false;
    // The result is not looked at: a picture that yields nothing still leaves the channel with its
    // flags and transformation.
    PictureToHostTexture(d.GetPicture(), c, m, alpha);
    m->SetParam(hostparam::kTextureCoordinateSet + channel, static_cast<std::uint32_t>(a.GetUVCoordinatesIndex()), 1);
    m->SetParam(hostparam::kPictureAlpha, alpha ? 1 : 0, 1);
    return true;
}

} // namespace

void ApplyTextureApplication(const KvTextureApplication& application, HostMaterial* material) {
    if (!material)
        return;
    KvMaterials& table = GetStepSession().GetMaterials();
    // The chain follows next-texture indices; a cycle would never end, so each application is visited once.
    std::set<const KvTextureApplication*> visited;
    const KvTextureApplication* a = &application;
    while (a && visited.insert(a).second) {
        if (!ApplyOneTextureApplication(*a, material))
            break;
        const std::int32_t next = a->GetNextTextureIndex();
        if (next == -1)
            break;
        // Every index other than -1 has to lie inside the session's material table.
        KV_STRONG_ASSERT(next >= 0 && std::uint32_t(next) < table.GetCount());
        const KvMaterial* following = table.GetAt(next);
        // An empty entry or a material that is no texture application ends the chain quietly.
        a = following && following->IsTextureApplication() ? static_cast<const KvTextureApplication*>(following)
                                                           : nullptr;
    }
}

// Rounds a row up to whole 32-bit words. A row of 5 pixels at 24 bits has 120 bits: (120 + 31) /
// 32 is 4 words, so 16 bytes for 15 bytes of pixels.
std::uint64_t BitmapRowStride(std::uint64_t width, std::uint32_t bits) {
    return (width * bits + 31) / 32 * 4;
}

void* PackBitmapInGlobalMemory(const std::uint8_t* bytes, std::uint64_t byteCount, std::uint32_t w, std::uint32_t h,
                               int kind, int, std::uint32_t* totalSize) {
    // A bitmap larger than this is not handed to the host.
    constexpr std::uint64_t kMaxBitmapBytes = 0x40000000u;
    if (totalSize)
        *totalSize = 0;
    if (!bytes || kind < 1 || kind > 4)
        return nullptr;
    // The source bytes per pixel: one grey, grey and alpha, RGB or RGBA.
    const std::uint32_t source = kind == 1 ? 1 : kind == 2 ? 2 : kind == 3 ? 3 : 4;
    if (byteCount < std::uint64_t(source) * w * h)
        return nullptr;
    const std::uint32_t bits = kind == 4 ? 32 : 24;
    const std::uint64_t stride = BitmapRowStride(w, bits);
    // The 40 header bytes plus the padded rows. A 2 x 2 RGB picture has a stride of 8 and takes 56
    // bytes.
    const std::uint64_t size = 40 + std::uint64_t(h) * stride;
    if (size > kMaxBitmapBytes)
        return nullptr;
    // Zeroed memory supplies the header fields not written below and the padding at the end of
    // each row.
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    auto* out = static_cast<std::uint8_t*>(GlobalLock(block));
    auto put32 = [out](std::size_t at, std::uint32_t v) { std::memcpy(out + at, &v, 4); };
    auto put16 = [out](std::size_t at, std::uint16_t v) { std::memcpy(out + at, &v, 2); };
    // The fields of a BITMAPINFOHEADER at their byte offsets: its size, width, height, one plane,
    // bits per pixel, no compression and the size of the pixel data.
    put32(0, 40);
    put32(4, w);
    put32(8, h);
    put16(12, 1);
    put16(14, std::uint16_t(bits));
    put32(16, 0);
    put32(20, std::uint32_t(h * stride));
    const std::uint32_t pixel = bits / 8;
    for (std::uint64_t y = 0; y < h; ++y) {
        // Source rows follow one another without padding, while target rows start at multiples of
        // the stride.
        const std::uint8_t* row = bytes + y * w * source;
        std::uint8_t* target = out + 40 + y * stride;
        for (std::uint64_t x = 0; x < w; ++x) {
            const std::uint8_t* s = row + x * source;
            std::uint8_t* t = target + x * pixel;
            // Both grey kinds repeat their first byte in blue, green and red.
            if (source <= 2) {
                t[0] = t[1] = t[2] = s[0];
            } else {
                // The picture stores red first and the bitmap blue first, so the two are swapped.
                t[0] = s[2];
                t[1] = s[1];
                t[2] = s[0];
                if (source == 4)
                    t[3] = s[3];
            }
        }
    }
    GlobalUnlock(block);
    if (totalSize)
        *totalSize = static_cast<std::uint32_t>(size);
    return block;
}

namespace {

// A file name for the host's picture parameter: UNC and device paths are refused.
bool IsAcceptedPictureFileName(const std::u16string& name) {
    if (name.size() >= 2 && ((name[0] == u'/' && name[1] == u'/') || (name[0] == u'\\' && name[1] == u'\\')))
        return false;
    return true;
}

bool LoadThroughHostImage(const KvPicture& p, int channel, HostMaterial* m, const HostImageFormatId& format) {
    j5_REGISTRY* registry = GetHostRegistry();
    if (!registry)
        return false;
    j5_STREAM* stream = registry->MakeMemoryStream(0, 0, 0x303);
    if (!stream)
        return false;
    stream->Write(p.data.GetData(), p.data.GetCount());
    // Writing leaves the position at the end of the data; the loader has to start at the
    // beginning.
    stream->Seek(0, 0);
    HostImage* image = registry->MakeImage();
    HostLoadOptions* options = registry->MakeLoadOptions(0, 0);
    bool loaded = false;
    if (image && options && image->Load(stream, format.bytes, options)) {
        m->SetParam(hostparam::kTextureImage + hostparam::kChannelStride * channel,
                    reinterpret_cast<std::uint64_t>(image), 1);
        loaded = true;
    }
    // Image and options may each be missing, so each is released on its own, whether or not the
    // load worked.
    if (options)
        options->Release();
    if (image)
        image->Release();
    stream->Release();
    return loaded;
}

} // namespace

bool PictureToHostTexture(const KvPicture& p, int channel, HostMaterial* m, bool& hasAlpha) {
    hasAlpha = false;
    switch (p.format) {
    case 4:
    case 5:
    case 6:
    case 7: {
        // Formats 4, 5, 6 and 7 become RGB, RGBA, grey, and grey with alpha, in the numbering of
        // PackBitmapInGlobalMemory.
        const int kind = p.format == 4 ? 3 : p.format == 5 ? 4 : p.format == 6 ? 1 : 2;
        hasAlpha = p.format == 5 || p.format == 7;
        if (p.data.GetCount() == 0)
            return false;
        void* handle =
            PackBitmapInGlobalMemory(p.data.GetData(), p.data.GetCount(), p.width, p.height, kind, 0, nullptr);
        // A picture that could not be packed sets nothing, yet the result stays true.
        if (handle) {
            m->SetParam(hostparam::kTextureBitmap + hostparam::kChannelStride * channel,
                        reinterpret_cast<std::uint64_t>(handle), 1);
            if (hasAlpha)
                if (HostTexture* texture = m->GetChannel(channel))
                    texture->flags |= HostTexture::kFlagAlpha;
        }
        return true;
    }
    case 9: {
        KvString name;
        if (p.GetFileName(name) != 0 || !name.GetText() || !*name.GetText())
            return true;
        const std::u16string wide(name.GetText());
        if (!IsAcceptedPictureFileName(wide))
            return true;
        // The first call measures and the second converts into a buffer of that size. If either
        // fails, 0 is passed instead of a name.
        const int needed = ConvertUtf16ToAnsi(wide.c_str(), -1, nullptr, 0);
        std::vector<char> narrow(needed > 0 ? std::size_t(needed) : 1, '\0');
        const bool converted = needed > 0 && ConvertUtf16ToAnsi(wide.c_str(), -1, narrow.data(), needed) > 0;
        m->SetParam(hostparam::kPictureFile, converted ? reinterpret_cast<std::uint64_t>(narrow.data()) : 0, 12);
        return true;
    }
    case 1:
        LoadThroughHostImage(p, channel, m, kHostImageFormatEncoded);
        return true;
    case 2:
        LoadThroughHostImage(p, channel, m, kHostImageFormatPng);
        // Set from the format alone; neither the pixels nor the result of the load are consulted.
        hasAlpha = true;
        return true;
    case 3:
        LoadThroughHostImage(p, channel, m, kHostImageFormatJpeg);
        return true;
    default:
        return true;
    }
}
