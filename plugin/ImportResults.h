// The import results the host receives as parameters of its import context.
#pragma once

struct ImportSummary;
class HostImportContext;

// The unit scale (parameter 1025): the model-units type / 1000 when the type is not 0; else, when the unit is
// known, the model file's unit / 1000; else 0.
float ComputeUnitScale(double modelUnitsType, bool unitKnown, double modelFileUnit);

// Sets 1025 (address of the float, type 1), 43001 to 43005 (the counts, type 2) and 43010 (address of the smallest
// tolerance as a float, type 3) when a tolerance was met.
void SetImportResults(HostImportContext* context, const ImportSummary& summary, float unitScale);
