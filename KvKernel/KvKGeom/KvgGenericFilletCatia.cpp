#include "KvKernel/KvKGeom/KvgGenericFilletCatia.h"

KvgGenericFilletCatia::KvgGenericFilletCatia() = default;

KvgGenericFilletCatia::~KvgGenericFilletCatia() = default;
