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
