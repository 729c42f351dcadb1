// The walk over the product tree that lists every occurrence once, and the visit marks it uses.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class KvgObjectWithAdditionalData;
class KvProductOccurence;

// Part-index entry of an occurrence without part.
inline constexpr std::uint32_t kKvNoPartIndex = 0xFFFFFFFFu;

// A visit mark is an additional-data record of id 10150 (base types, copied with its owner) holding one integer.
// Setting one on an object that has one already changes nothing.
void SetVisitMark(KvgObjectWithAdditionalData* object, std::int32_t value);
// Whether the object carries a mark; value receives it when the record holds exactly one integer.
bool GetVisitMark(const KvgObjectWithAdditionalData* object, std::int32_t* value = nullptr);
void RemoveVisitMark(KvgObjectWithAdditionalData* object);

// Lists the occurrence and the occurrences below it, each once, in depth-first order: with the effective flag
// the collected sons (KvProductOccurence::CollectSons); otherwise the prototype (only an internal one with the
// internal-prototypes-only flag), the external data (not with that flag) and the own sons. Occurrences already
// marked are passed over; every listed occurrence is left marked -1. With a part-index list, entry i is the position
// of the first listed occurrence with the same part as occurrence i (own part, or the effective one with the
// effective flag), or kKvNoPartIndex; each such part is left marked with that position. Null sons are passed over.
void CollectTreeOccurrences(KvProductOccurence* occurrence, KvgArrayOfHandle& list, KvgArrayOfUInt* partIndices,
                            bool effective, bool internalPrototypesOnly);
