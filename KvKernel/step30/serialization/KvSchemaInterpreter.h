// The schema interpreter: reads past data of versions newer than the reader's as a schema entry describes it.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvReadLimits.h"

#include <cstdint>

class KvDeserialization;
struct KvSchemaEntry;

// Interprets the entry's token list as one token (with its operands) from its first word, reading through the
// reader; an empty entry, a malformed list, an exhausted limit or a failed read fails (reported, status 1 unless
// one is set). Values read only steer the interpretation and are dropped. True on success.
bool InterpretSchemaEntry(KvDeserialization& reader, const KvSchemaEntry& entry);

// a * b, a / b (towards zero), a + b, a - b, <, <=, >, >=, ==, != for operators 29 to 38 on signed 32-bit values
// (wrapping); comparisons give 1 or 0; any other operator gives 0. A division by zero, or of the smallest value by
// -1, answers false.
bool EvaluateSchemaOperator(std::int32_t a, std::int32_t b, std::uint32_t op, std::int32_t& result);
