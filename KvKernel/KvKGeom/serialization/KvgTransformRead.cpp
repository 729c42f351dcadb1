// The read slot of the placement transform.

#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"

bool KvgTransform::Read(KvgDeserialization& reader) {
    return ReadCartesianTransformation(reader, *this, true);
}
