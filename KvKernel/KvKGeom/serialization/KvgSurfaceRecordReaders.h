// The readers of the surface records of the geometry section, one per class, and their table by PRC type code.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"

#include <vector>

// {PRC type code, maker, reader} of every surface class with a reader.
const std::vector<KvgGeometryReaderEntry>& SurfaceRecordReaders();
