#include "KvKernel/KvKGeom/KvgEquationCurve.h"

KvgEquationCurve::KvgEquationCurve() = default;

KvgEquationCurve::~KvgEquationCurve() = default;
