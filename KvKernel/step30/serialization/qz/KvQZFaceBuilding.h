// The build after reading a compressed B-rep body: the surfaces of Ana faces and the curves of the edges whose
// vertices were forward references.
#pragma once

class KvCoEdge;
class KvEdge;
class KvFace;
class KvLoop;
class KvQZBrepDataReader;

// Every face of the body in shell order; each must end with a surface. true or false.
[[nodiscard]] bool BuildQZFaces(KvQZBrepDataReader& reader);
// The loops' edge curves and the surface of a face with a linked face record; nothing for the others.
[[nodiscard]] bool BuildQZFace(KvQZBrepDataReader& reader, KvFace& face);
[[nodiscard]] bool BuildQZLoop(KvQZBrepDataReader& reader, KvLoop& loop);
// The edge's curve from its linked curve record, or the straight line between its vertices; an edge of a vertex
// loop keeps no curve. A record bound to this very co-edge fails.
[[nodiscard]] bool BuildQZEdgeCurve(KvQZBrepDataReader& reader, KvEdge* edge, KvCoEdge& coedge);
