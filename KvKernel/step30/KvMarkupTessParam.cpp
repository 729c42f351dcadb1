/*
 * Defines the destructor, which leaves cleanup to the members' own destructors.
 */
#include "KvKernel/step30/KvMarkupTessParam.h"

KvMarkupTessParam::~KvMarkupTessParam() = default;
