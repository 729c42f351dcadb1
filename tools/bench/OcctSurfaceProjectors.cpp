/*
 * Keeps initialised projectors in a list and answers distance queries by the index Add returned.
 * Nothing is removed, so an index stays valid for the object's life.
 */
#include "OcctSurfaceProjectors.h"

#include <Precision.hxx>

std::size_t OcctSurfaceProjectors::Add(const Handle(Geom_Surface) & surface) {
    double uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    surface->Bounds(uMin, uMax, vMin, vMax);
    m_projectors.push_back(std::make_unique<GeomAPI_ProjectPointOnSurf>());
    m_projectors.back()->Init(surface, uMin, uMax, vMin, vMax, Precision::Confusion());
    return m_projectors.size() - 1;
}

std::size_t OcctSurfaceProjectors::Add(const Handle(Geom_Surface) & surface, double uMin, double uMax, double vMin,
                                       double vMax) {
    m_projectors.push_back(std::make_unique<GeomAPI_ProjectPointOnSurf>());
    m_projectors.back()->Init(surface, uMin, uMax, vMin, vMax);
    return m_projectors.size() - 1;
}

// The index is not checked against the list. Each call replaces the projector's previous result,
// and distance is left untouched on false, so a caller can preset a marker value.
bool OcctSurfaceProjectors::LowerDistance(std::size_t index, const gp_Pnt& point, double& distance) {
    GeomAPI_ProjectPointOnSurf& projector = *m_projectors[index];
    projector.Perform(point);
    if (!projector.IsDone() || projector.NbPoints() == 0)
        return false;
    distance = projector.LowerDistance();
    return true;
}
