/*
 * Supplies the PRC type 0 that classes without an override answer.
 */
#include "KvKernel/base/KvgCountedObjectWithType.h"

KvgCountedObjectWithType::~KvgCountedObjectWithType() = default;

std::uint32_t KvgCountedObjectWithType::GetPRCType() const { return 0; }
