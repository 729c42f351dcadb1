#include "KvKernel/KvKGeom/KvgSurfFromCurves.h"

KvgSurfFromCurves::KvgSurfFromCurves() = default;

KvgSurfFromCurves::~KvgSurfFromCurves() = default;
