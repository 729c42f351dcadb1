// Readers of the math function fields and law records of geometry records.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction3d.h"

#include <memory>

class KvgDeserialization;
class KvgLawList;

// A math function field of one family through the math-function factory (ReadMathFunction): its type code, then
// the record of its class, which must belong to the family.
[[nodiscard]] bool ReadMathFunction1dField(KvgDeserialization& reader, KvgOwnedMathFunction1d& out);
[[nodiscard]] bool ReadMathFunction3dField(KvgDeserialization& reader, std::unique_ptr<KvgMathFunction3d>& out);

// The record of a math function whose type code has been read, dropped after reading (901 and 910: the family
// base, which holds only its schema hook).
[[nodiscard]] bool ReadMathFunctionRecord(KvgDeserialization& reader, std::uint32_t code);

// A law record: type (0 none, 920 a law), the law text, its curve and surface tables and the schema hook; the text
// is parsed with the tables installed as the current law helper (removed again on every path), and the law is
// simplified when it can be. list, when given, receives the laws the parser makes.
[[nodiscard]] bool ReadLaw(KvgDeserialization& reader, KvgLawHandle& out, KvgLawList* list);
// The same after its type code 920.
[[nodiscard]] bool ReadLawRecord(KvgDeserialization& reader, KvgLawHandle& out, KvgLawList* list);
