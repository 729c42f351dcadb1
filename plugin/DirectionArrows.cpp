/*
 * Reads an arrow definition from a direction item's attributes and builds the triangles of the
 * arrow's cone. ReadDirectionDefinition finds the defining attribute and hands it to
 * ParseDirectionDefinition, which matches entries by title and turns ratios into lengths.
 * MakeArrowheadTriangles takes the face count from such a definition and fills only index and
 * colour arrays, so the mesh's positions must be laid out in the order its indices expect.
 */
#include "plugin/DirectionArrows.h"

#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvDirection.h"
#include "KvKernel/step30/KvModellerAttribute.h"
#include "KvKernel/step30/KvSingleModellerAttribute.h"
#include "platform/hostapi/HostObjects.h"
#include "plugin/HostMeshArrays.h"

#include <cmath>

namespace {

const char16_t* const kDefinition = u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_DEFINITION";
// The order is relied on when parsing: entries 0 to 2 fill start and 3 to 5 fill end.
const char16_t* const kCoordinates[6] = {
    u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_STARTPOINTX", u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_STARTPOINTY",
    u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_STARTPOINTZ", u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_ENDPOINTX",
    u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_ENDPOINTY",   u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_ENDPOINTZ"};
const char16_t* const kDiameter = u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_ARROWHEAD_BASEDIAMETER";
const char16_t* const kDiameterRatio = u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_ARROWHEAD_BASEDIAMETER_RATIO";
const char16_t* const kLength = u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_ARROWHEAD_LENGTH";
const char16_t* const kLengthRatio = u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_ARROWHEAD_LENGTH_RATIO";
const char16_t* const kFaces = u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_ARROWHEAD_NUMBEROFFACES";

constexpr std::uint32_t kMaxConeFaces = 1024;

} // namespace

std::uint32_t BoundedConeFaces(std::uint32_t faces) {
    // A count out of range gets the default, not the nearest bound: 2000 gives 26, not 1024.
    // Applying the function twice changes nothing, as 26 is in range.
    return faces >= 1 && faces <= kMaxConeFaces ? faces : 26;
}

DirectionArrowDefinition ParseDirectionDefinition(const KvModellerAttribute& attribute) {
    DirectionArrowDefinition d;
    bool found[6] = {};
    // An absolute size beats a ratio in either order: coming second it clears the ratio flag,
    // coming first it blocks the later ratio.
    bool absoluteDiameter = false, absoluteLength = false, ratioDiameter = false, ratioLength = false;
    for (std::uint32_t i = 0; i < attribute.GetCount(); ++i) {
        const KvSingleModellerAttribute& entry = attribute.GetAt(int(i));
        const KvString title = entry.GetTitle();
        for (int k = 0; k < 6; ++k)
            if (title.Compare(kCoordinates[k]) == 0) {
                (k < 3 ? d.start[k] : d.end[k - 3]) = static_cast<float>(entry.GetDouble());
                found[k] = true;
            }
        if (title.Compare(kDiameter) == 0) {
            d.baseDiameter = entry.GetDouble();
            absoluteDiameter = true;
            ratioDiameter = false;
        } else if (title.Compare(kLength) == 0) {
            d.coneLength = entry.GetDouble();
            absoluteLength = true;
            ratioLength = false;
        } else if (title.Compare(kDiameterRatio) == 0 && !absoluteDiameter) {
            d.baseDiameter = entry.GetDouble();
            ratioDiameter = true;
        } else if (title.Compare(kLengthRatio) == 0 && !absoluteLength) {
            d.coneLength = entry.GetDouble();
            ratioLength = true;
        } else if (title.Compare(kFaces) == 0 && entry.GetInteger() >= 1) {
            // The cone takes 2f triangles and f + 4 positions: an unbounded count from the file is not used.
            d.faces = BoundedConeFaces(static_cast<std::uint32_t>(entry.GetInteger()));
        }
    }
    // With a coordinate missing, present stays false, but the values read so far are returned and
    // ratios are still unscaled; test present before using the rest.
    for (bool f : found)
        if (!f)
            return d;
    d.present = true;
    const float dx = d.end[0] - d.start[0], dy = d.end[1] - d.start[1], dz = d.end[2] - d.start[2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Ratios wait until here because the arrow's length needs all six coordinates, which can come
    // in any order. From (0, 0, 0) to (3, 4, 0) the length is 5, so a ratio of 0.1 gives 0.5. The
    // value -1 is kept as the mark of a derived size.
    if (ratioDiameter && d.baseDiameter != -1.0)
        d.baseDiameter = static_cast<float>(d.baseDiameter) * length;
    if (ratioLength && d.coneLength != -1.0)
        d.coneLength = static_cast<float>(d.coneLength) * length;
    return d;
}

int ReadDirectionDefinition(KvRepresentationItem* item, DirectionArrowDefinition& definition) {
    if (!item)
        return 0;
    if (!item->IsKindOf(KvDirection::kClassId))
        return 1;
    const KvArrayOfModellerAttributes* attributes = item->GetModellerAttributes();
    if (!attributes)
        return 3;
    for (std::uint32_t i = 0; i < attributes->GetCount(); ++i) {
        const KvModellerAttribute& attribute = attributes->GetAt(int(i));
        // The first match ends the search even when its coordinates are incomplete; on every other
        // return the caller's definition is untouched.
        if (attribute.GetTitle().Compare(kDefinition) == 0) {
            definition = ParseDirectionDefinition(attribute);
            return 5;
        }
    }
    return 4;
}

void MakeArrowheadTriangles(HostMesh* mesh, const void*, const DirectionArrowDefinition& d, const float* colour) {
    const std::uint32_t f = BoundedConeFaces(d.faces);
    AllocateMeshTriangles(mesh, 2 * f, 3, 1);
    std::uint32_t* t = mesh->triangles;
    if (!t)
        return;
    auto set = [t](std::uint32_t i, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        t[3 * i] = a;
        t[3 * i + 1] = b;
        t[3 * i + 2] = c;
    };
    // The base triangles swap their last two indices so that they face away from the sides. At the
    // last k, k + 5 lies one past the circle, so the two calls after the loop rewrite those
    // triangles to close on position 4: with f = 26, (2, 29, 30) becomes (2, 29, 4).
    for (std::uint32_t k = 0; k < f; ++k) {
        set(k, 2, k + 4, k + 5);
        set(f + k, 3, k + 5, k + 4);
    }
    set(f - 1, 2, f + 3, 4);
    set(2 * f - 1, 3, 4, f + 3);
    if (!colour)
        return;
    AllocateMeshTriangleColours(mesh);
    if (!mesh->triangleColours)
        return;
    for (std::uint32_t k = 0; k < f; ++k)
        for (int c = 0; c < 3; ++c)
            mesh->triangleColours[3 * k + c] = colour[c];
}
