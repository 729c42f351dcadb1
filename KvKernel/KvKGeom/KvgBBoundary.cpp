#include "KvKernel/KvKGeom/KvgBBoundary.h"

KvgBBoundary::KvgBBoundary() = default;

KvgBBoundary::~KvgBBoundary() = default;
