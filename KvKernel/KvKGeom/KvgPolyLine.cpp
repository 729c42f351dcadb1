#include "KvKernel/KvKGeom/KvgPolyLine.h"

KvgPolyLine::KvgPolyLine() = default;

KvgPolyLine::~KvgPolyLine() = default;
