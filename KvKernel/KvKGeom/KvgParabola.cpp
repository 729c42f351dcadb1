#include "KvKernel/KvKGeom/KvgParabola.h"

KvgParabola::KvgParabola() = default;

KvgParabola::~KvgParabola() = default;
