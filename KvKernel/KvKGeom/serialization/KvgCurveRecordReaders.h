// The readers of the curve records of the geometry section, one per class, and their table by PRC type code.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"

#include <vector>

class KvgChartPoint;
struct KvgCurveLimit;

// {PRC type code, maker, reader} of every curve class with a reader.
const std::vector<KvgGeometryReaderEntry>& CurveRecordReaders();

// The sub-records of intersection and blend-boundary curves.
[[nodiscard]] bool ReadChartPoint(KvgDeserialization& reader, KvgChartPoint& point);
// Point and kind; a kind above 3 becomes 2.
[[nodiscard]] bool ReadCurveLimit(KvgDeserialization& reader, KvgCurveLimit& limit);
