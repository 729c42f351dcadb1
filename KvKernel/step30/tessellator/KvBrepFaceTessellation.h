// The face driver of a B-rep body's tessellation: every face sampled into stripes on one pool of points, the
// samples of each edge shared by its two faces, failed faces dropped and counted, then the line passes.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvGraphicParameters.h"

#include <cstdint>

class KvArrayOfTessData;
class KvBrepData;
class KvFace;
class KvPoolOfPoints;
class KvShell;
class KvTopoContext;

// Tessellates every face of the body into the array (one entry per global face index, null for a dropped face):
// the number of faces dropped, or 0xFFFFFFFF when faces were to be sampled and the body has none. A null array
// handle, or a rerun without the earlier run's records or pool marks, throws KvStrongAssertFailed.
std::uint32_t TessellateBrepFaces(KvBrepData& body, KvGraphicParameters& parameters,
                                  KvHandleT<KvArrayOfTessData>& array);
// Samples one face into a record stored at the face index: 0, -1 for a face without surface or a failed
// whole-domain sampling, else the failing path's status.
std::int32_t TessellateBodyFace(KvFace& face, KvTopoContext* context, KvShell& shell, std::uint32_t indexInShell,
                                std::uint32_t faceIndex, KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                                KvHandleT<KvArrayOfTessData>& array, KvBrepData& body);
// A sphere face of one loop or a torus face of two whose loops consist of seam edges only (each edge used twice).
bool IsSeamOnlyFace(const KvFace& face);
// Removes and destroys the edge-map records of every edge of the face's coedges.
void RemoveFaceEdgeRecords(const KvFace& face, KvGraphicParameters& parameters);
