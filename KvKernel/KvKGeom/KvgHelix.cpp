#include "KvKernel/KvKGeom/KvgHelix.h"

KvgHelix::KvgHelix() = default;

KvgHelix::~KvgHelix() = default;
