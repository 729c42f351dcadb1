#include "KvKernel/step30/KvArrayOfTessData.h"

KvArrayOfTessData::~KvArrayOfTessData() = default;
