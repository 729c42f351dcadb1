/*
 * Gets a face's mesh by writing the face to text in memory and parsing that text back, appending
 * to whatever the caller's mesh already holds. The values are read strictly in sequence, so even
 * unwanted ones must be consumed to reach the next triangulation.
 */
#include "OcctMeshText.h"

#include <BRepTools.hxx>
#include <TopoDS_Face.hxx>

#include <sstream>
#include <string>

bool AppendOcctMesh(const TopoDS_Face& face, OcctMesh& mesh) {
    std::ostringstream text;
    BRepTools::Write(face, text, Standard_True, Standard_False, TopTools_FormatVersion_VERSION_3);
    const std::string written = text.str();
    // The leading newline ties the match to a line start. A face without this section adds nothing
    // and still counts as success.
    const std::size_t at = written.find("\nTriangulations ");
    if (at == std::string::npos)
        return true;
    std::istringstream in(written.substr(at + 1));
    std::string word;
    std::size_t count = 0;
    in >> word >> count;
    // Per triangulation: node and triangle counts, the (u,v) and normals flags, the deflection; then the nodes, the
    // (u,v) when given, the 1-based triangles and the normals when given.
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t nodes = 0, triangles = 0;
        int hasUV = 0, hasNormals = 0;
        double deflection = 0.0;
        if (!(in >> nodes >> triangles >> hasUV >> hasNormals >> deflection))
            return false;
        const std::size_t base = mesh.points.size();
        for (std::size_t i = 0; i < nodes; ++i) {
            double x, y, z;
            if (!(in >> x >> y >> z))
                return false;
            mesh.points.emplace_back(x, y, z);
        }
        double skip = 0.0;
        for (std::size_t i = 0; hasUV && i < 2 * nodes; ++i)
            in >> skip;
        for (std::size_t t = 0; t < triangles; ++t) {
            std::size_t a, b, c;
            in >> a >> b >> c;
            // Zero is refused before the subtraction below, where an unsigned index would wrap
            // round.
            if (!in || a == 0 || b == 0 || c == 0 || a > nodes || b > nodes || c > nodes)
                return false;
            // With 10 points already in the mesh, written index 1 becomes 10 + 1 - 1 = 10, the
            // first point just added.
            mesh.triangles.push_back({base + a - 1, base + b - 1, base + c - 1});
        }
        for (std::size_t i = 0; hasNormals && i < 3 * nodes; ++i)
            in >> skip;
    }
    // Catches an unreadable count and a skipped run that broke off in the last triangulation.
    return bool(in);
}
