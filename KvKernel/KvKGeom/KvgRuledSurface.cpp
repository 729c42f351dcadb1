#include "KvKernel/KvKGeom/KvgRuledSurface.h"

KvgRuledSurface::KvgRuledSurface() = default;

KvgRuledSurface::~KvgRuledSurface() = default;
