// The face triangulator's persistent buffers, freed once when the session goes.
#pragma once

// Frees the triangulator's persistent buffers and work arrays and resets its state.
void FreeTriangulatorBuffers();
