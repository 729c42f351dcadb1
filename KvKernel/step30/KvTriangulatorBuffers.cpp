#include "KvKernel/step30/KvTriangulatorBuffers.h"

// The triangulator keeps no buffers between faces, so there is nothing to free.
void FreeTriangulatorBuffers() {}
