/*
 * Sorts items into the exact, compressed and tessellated counts of the summary and mirrors each
 * decision in the item's flag word. For exact geometry, a compression error record on the item
 * decides first; without one, the item's body is asked through its topology context. Flags are
 * only OR-ed in, so the bits of both classifiers can gather in one word.
 */
#include "plugin/ItemClassifiers.h"

#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgObjectWithAdditionalData.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvBody.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvPlane.h"
#include "plugin/ImportSummary.h"

namespace {

// The body as a topology body bound to its context; null for anything else.
const KvBody* AsBoundBody(const KvgCountedObjectWithType* body) {
    // The class is checked before the cast, and a body without a context counts as unbound, so
    // both helpers below can read context values without testing again.
    if (!body || !body->IsKindOf(KvBody::kClassId))
        return nullptr;
    const auto* topology = static_cast<const KvBody*>(body);
    return topology->GetTopoContext() ? topology : nullptr;
}

// Whether a body's topology context holds compressed data.
bool IsBodyFromCompressedData(const KvgCountedObjectWithType* body) {
    const KvBody* bound = AsBoundBody(body);
    return bound && bound->IsFromCompressedData() != 0;
}

// The tolerance of a body's topology context times its scale; false without a context.
bool GetBodyContextTolerance(const KvgCountedObjectWithType* body, double& tolerance) {
    const KvBody* bound = AsBoundBody(body);
    if (!bound)
        return false;
    // This applies the context's own scale only; the caller multiplies by the unit scale. A
    // context tolerance of 0.001 with context scale 10 and unit scale 2 ends as 0.02.
    tolerance = bound->GetContextTolerance() * bound->GetContextScale();
    return true;
}

} // namespace

void ClassifyItemForSummary(ImportSummary& summary, const KvRepresentationItem* item, double unitScale,
                            std::uint32_t& flags, double& tolerance) {
    if (!item || item->IsKindOf(KvPlane::kClassId))
        return;
    const double scale = unitScale == 0 ? 1.0 : unitScale;
    double error = 0;
    // Having a record and having an error are separate facts: a record whose value is 0 still
    // makes hasError true and marks the item as exact but not compressed.
    const bool hasError = GetCompressionErrorData(item, error);
    if (item->IsKindOf(KvBrepModel::kClassId)) {
        flags |= kItemFlagClassified;
        const KvgCountedObjectWithType* body = static_cast<const KvBrepModel*>(item)->GetBody();
        // With a record, neither the body nor emptiness is looked at. An error of 0.01 at unit
        // scale 1000 counts the item as exact and as compressed, with tolerance 10.
        if (hasError) {
            flags |= kItemFlagExact;
            ++summary.exactItems;
            if (error != 0) {
                flags |= kItemFlagCompressed;
                ++summary.compressedItems;
                tolerance = error * scale;
            }
        } else if (!item->IsEmpty() && body) {
            // An empty B-rep, or one without a body, skips this branch: it keeps the classified
            // bit but enters no count, and the tolerance stays as the caller passed it.
            flags |= kItemFlagExact;
            ++summary.exactItems;
            if (IsBodyFromCompressedData(body)) {
                flags |= kItemFlagCompressed;
                ++summary.compressedItems;
                double contextTolerance = 0;
                // When this fails, the caller's tolerance is left as it was.
                if (GetBodyContextTolerance(body, contextTolerance))
                    tolerance = contextTolerance * scale;
            }
        }
    } else if (item->IsKindOf(KvCurve::kClassId)) {
        flags |= kItemFlagClassified;
        // A curve enters one count, exact or compressed, while a compressed B-rep enters both. Its
        // flag word still gets both bits, and the tolerance is not written for curves.
        if (hasError) {
            flags |= kItemFlagExact;
            if (error == 0) {
                ++summary.exactItems;
            } else {
                flags |= kItemFlagCompressed;
                ++summary.compressedItems;
            }
        } else if (!item->IsEmpty()) {
            flags |= kItemFlagExact;
            if (IsBodyFromCompressedData(static_cast<const KvCurve*>(item)->GetWireBody())) {
                flags |= kItemFlagCompressed;
                ++summary.compressedItems;
            } else {
                ++summary.exactItems;
            }
        }
    }
}

void CountStoredTessellation(ImportSummary& summary, const KvBaseTessData* tessellation, std::uint32_t& flags) {
    if (!tessellation)
        return;
    flags |= kItemFlagClassified | kItemFlagStoredTessellation;
    // Storage and calculation flags are read for 3D tessellations only; other kinds just add to
    // the tessellated count. A compressed 3D one raises two counters.
    if (tessellation->IsKindOf(Kv3DTessData::kClassId)) {
        if (tessellation->HasFlag(KvBaseTessData::kStoredCompressed)) {
            flags |= kItemFlagTessellationCompressed;
            ++summary.tessellationsCompressed;
        }
        if (tessellation->HasFlag(KvBaseTessData::kIsCalculated))
            flags |= kItemFlagTessellationCalculated;
    }
    ++summary.tessellatedItems;
}

bool GetCompressionErrorData(const KvgObjectWithAdditionalData* item, double& value) {
    // Set before the first return, so the caller gets 0 on failure too.
    value = 0;
    if (!item)
        return false;
    KvgAdditionalDataHandle record = item->GetAdditionalData(110);
    if (!record || !record->IsKindOf(KvgAdditionalDataBaseTypes::kClassId))
        return false;
    const auto* values = static_cast<const KvgAdditionalDataBaseTypes*>(record.Get());
    // A record with no double or with several still answers true with value 0, which the
    // classifier takes as exact without compression.
    if (values->GetDoubles().GetCount() == 1)
        value = values->GetDoubles()[0];
    return true;
}
