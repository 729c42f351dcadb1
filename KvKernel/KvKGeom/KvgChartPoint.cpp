#include "KvKernel/KvKGeom/KvgChartPoint.h"

KvgChartPoint::~KvgChartPoint() = default;
