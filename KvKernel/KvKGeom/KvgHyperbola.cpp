#include "KvKernel/KvKGeom/KvgHyperbola.h"

KvgHyperbola::KvgHyperbola() = default;

KvgHyperbola::~KvgHyperbola() = default;
