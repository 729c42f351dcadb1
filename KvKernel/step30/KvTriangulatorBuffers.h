// The face triangulator's persistent buffers, freed once when the session goes.
#pragma once

// Frees the triangulator's three persistent lists (vertex serials, constraint segments, subsegment lengths) and
// sets them to none; the next face makes them again.
void FreeTriangulatorBuffers();
