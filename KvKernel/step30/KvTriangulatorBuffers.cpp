#include "KvKernel/step30/KvTriangulatorBuffers.h"

// The triangulator keeps no buffers between faces yet.
void FreeTriangulatorBuffers() {}
