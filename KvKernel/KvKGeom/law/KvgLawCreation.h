// The current law helper of a parse and the creation callback that makes the law of each name of the language.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"

class KvgLawStringHelper;

// One process-wide slot, without a lock: 0, or -1 when a helper is current already (parses never nest) or none
// is given. The caller clears it after the parse, whatever its outcome.
KvStatus SetCurrentLawHelper(KvgLawStringHelper* helper);
void ClearCurrentLawHelper();
KvgLawStringHelper* GetCurrentLawHelper();

// The parser's creation callback. Without a current helper: 200. Checked names get a law without operands, which
// the parser checks and completes; CURVE, DCURVE, TRANSFORM, TRANS, ROTATE, IF and IFELSE check their arguments
// here and come with their operands. Refused arguments: -1; a curve index outside the helper's table: 200.
KvStatus CreateLawForFunction(const char* name, const KvgLawList& arguments, KvgLawHandle& result, bool& operandsSet,
                              bool& eitherOrder);
