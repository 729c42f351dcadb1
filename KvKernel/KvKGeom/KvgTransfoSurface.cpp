#include "KvKernel/KvKGeom/KvgTransfoSurface.h"

KvgTransfoSurface::KvgTransfoSurface() = default;

KvgTransfoSurface::~KvgTransfoSurface() = default;
