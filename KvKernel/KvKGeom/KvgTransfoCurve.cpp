#include "KvKernel/KvKGeom/KvgTransfoCurve.h"

KvgTransfoCurve::KvgTransfoCurve() = default;

KvgTransfoCurve::~KvgTransfoCurve() = default;
