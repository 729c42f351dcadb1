// The face triangulator's buffers kept from face to face: the pools, freed when an import ends, and the lists,
// freed when the session goes.
#pragma once

// Frees the triangulator's three persistent lists (vertex serials, constraint segments, subsegment lengths) and
// its pools, and sets them to none; the next face makes them again.
void FreeTriangulatorBuffers();

// Frees the blocks of the triangulator's pools and its two dummy records, which the faces of an import share; the
// next face sets them up again. The import calls it when it ends, so that its memory goes with it.
void FreeTriangulatorPools();
