// Host materials of the session line styles: one per entry of the style table, collection entry index + 1.
#pragma once

#include <cstdint>

class HostMaterial;
class KvCategory1LineStyle;

// The host material of a style: the style is found or added in the session table; a style just added gets its
// material made. Null when the host gives none. made-new (when given) tells whether one was made.
HostMaterial* GetHostMaterialForStyle(const KvCategory1LineStyle& style, bool* madeNew = nullptr);

// Entry i of the import context's material collection; null when there is none.
HostMaterial* GetContextCollectionItem(std::int64_t i);

// Makes and fills the host material of the style stored at that index of the session table: its name (else
// "PRCColor#<index>"), the colours and shininess of a generic material or the style's colour, its opacity.
// False when the host gives no material.
bool CreateColorMaterial(const KvCategory1LineStyle& style, std::uint32_t index);

class KvPicture;
class KvTextureApplication;
class KvTextureDefinition;

// Makes the materials of every style of the session table, in table order (style i at collection entry i + 1).
void RegisterLineStyleMaterials();

// The texture channel (0..7) that a texture definition's mapping attributes name.
int TextureChannelOf(const KvTextureDefinition& definition);
// Sets up the channel of the texture application and of the applications chained behind it (each visited once).
void ApplyTextureApplication(const KvTextureApplication& application, HostMaterial* material);
// Hands the picture to the material's channel: a bitmap, an image through the host's loader, or a file name. False
// only for a raw picture without data.
bool PictureToHostTexture(const KvPicture& picture, int channel, HostMaterial* material, bool& hasAlpha);

// ((width x bits + 31) / 32) x 4.
std::uint64_t BitmapRowStride(std::uint64_t width, std::uint32_t bits);
// A device-independent bitmap in global memory (header, then rows in the picture's order, BGR(A)) of the packed
// pixel bytes; kind 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA. Null when the bytes are fewer than the picture needs,
// the bitmap would be too large, or the memory runs out.
void* PackBitmapInGlobalMemory(const std::uint8_t* bytes, std::uint64_t byteCount, std::uint32_t width,
                               std::uint32_t height, int kind, int compression, std::uint32_t* totalSize);
