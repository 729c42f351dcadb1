// One Open CASCADE point projector per surface, set up once and performed per point, the way its documentation
// recommends for many queries on one surface.
#pragma once

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <gp_Pnt.hxx>

#include <cstddef>
#include <memory>
#include <vector>

class OcctSurfaceProjectors {
public:
    // Adds the surface within its own bounds at the tolerance Init(P, S) takes (Precision::Confusion); its index.
    std::size_t Add(const Handle(Geom_Surface) & surface);
    // Adds the surface within the given bounds at the tolerance Init(P, S, bounds) takes (Precision::PConfusion).
    std::size_t Add(const Handle(Geom_Surface) & surface, double uMin, double uMax, double vMin, double vMax);

    // The least distance from the point to the surface of the index; false when none was found.
    bool LowerDistance(std::size_t index, const gp_Pnt& point, double& distance);
    std::size_t GetCount() const { return m_projectors.size(); }

private:
    std::vector<std::unique_ptr<GeomAPI_ProjectPointOnSurf>> m_projectors;
};
