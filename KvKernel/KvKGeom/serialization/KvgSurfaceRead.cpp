// The read slots of the surface classes: the surface head, and the classes that read no more than their base.

#include "KvKernel/KvKGeom/KvgBlendXtLineairV.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryHeadReaders.h"

// Reads the head alone; the radius or angle of a derived class is set by its record reader, not
// through this slot.
bool KvgSurface::Read(KvgDeserialization& reader) {
    return ReadSurfaceHead(reader, *this);
}

bool KvgPlane::Read(KvgDeserialization& reader) {
    return KvgSurface::Read(reader);
}

// Cylinder, cone, sphere and torus pass through here too, so a change to this slot reaches all
// four.
bool KvgSurfOfRevolution::Read(KvgDeserialization& reader) {
    return KvgSurface::Read(reader);
}

bool KvgCylinder::Read(KvgDeserialization& reader) {
    return KvgSurfOfRevolution::Read(reader);
}

bool KvgCone::Read(KvgDeserialization& reader) {
    return KvgSurfOfRevolution::Read(reader);
}

bool KvgSphere::Read(KvgDeserialization& reader) {
    return KvgSurfOfRevolution::Read(reader);
}

bool KvgTorus::Read(KvgDeserialization& reader) {
    return KvgSurfOfRevolution::Read(reader);
}

// Fails without using the reader, so the stream position stays where it was.
bool KvgBlendXtLineairV::Read(KvgDeserialization&) {
    return false;
}
