// The stripe tessellation of one face on a closed surface: its loops discretised, then stored as they are, as the
// domain boundary around them, or as regions cut at the seams.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvBrepData;
class KvFace;
class KvGraphicParameters;
class KvPoolOfPoints;
class KvShell;
class KvSolidFaceTessData;
class KvSolidFaceTessDataLClosed;
class KvTopoContext;

// The face's stripe tessellation into record (kept by the caller also on failure): a face closed in neither
// direction goes to BuildFaceStripeTessData. The face's and the record's outer-loop indices agree at the end. 0,
// else the failing step's status (-1 for this path's own failures, and for a kernel assertion or allocation
// failure in the steps it calls).
std::int32_t TessellateClosedFaceInStripes(KvFace& face, KvTopoContext* context, KvShell& shell,
                                           std::uint32_t faceIndex, KvPoolOfPoints& pool,
                                           KvGraphicParameters& parameters, KvHandleT<KvSolidFaceTessData>& record,
                                           KvBrepData* body);

// The (u,v) chain of the list's stripes taken as one closed polygon: with orientedWithSurface true when its signed
// area is negative, else when it is not.
bool CheckStripeListOrientation(const KvArrayOfStripes& list, bool orientedWithSurface);

// The face's domain boundary sampled corner to corner into one stripe, stored as region 0 (the outer id), then
// every loop list after it as a region. 0, -1 when a side cannot be sampled (nothing stored).
std::int32_t BuildDomainBoundaryStripe(KvSolidFaceTessDataLClosed& tessellation,
                                       const KvgArrayOfArrayOfStripes& loopLists, const KvFace& face,
                                       const KvGraphicParameters& parameters);
