#include "KvKernel/KvKGeom/KvgSurfOfExtrusion.h"

KvgSurfOfExtrusion::KvgSurfOfExtrusion() = default;

KvgSurfOfExtrusion::~KvgSurfOfExtrusion() = default;
