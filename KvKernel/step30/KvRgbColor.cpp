/*
 * Defines the colour's destructor, which has nothing of its own to release.
 */
#include "KvKernel/step30/KvRgbColor.h"

KvRgbColor::~KvRgbColor() = default;
