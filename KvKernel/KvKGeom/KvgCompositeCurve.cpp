#include "KvKernel/KvKGeom/KvgCompositeCurve.h"

KvgCompositeCurve::KvgCompositeCurve() = default;

KvgCompositeCurve::~KvgCompositeCurve() = default;
