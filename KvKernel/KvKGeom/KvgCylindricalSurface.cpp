#include "KvKernel/KvKGeom/KvgCylindricalSurface.h"

KvgCylindricalSurface::KvgCylindricalSurface() = default;

KvgCylindricalSurface::~KvgCylindricalSurface() = default;
