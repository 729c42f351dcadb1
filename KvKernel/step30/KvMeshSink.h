// Where the tessellation an import computes goes: the receiver of each item's triangulated faces or wire samples.
#pragma once

class KvGraphicParameters;
class KvRepresentationItem;

// The import hands one to its tessellation run; the B-rep models and curve items it tessellates pass it their
// working parameters (the faces' tessellation array, the wire result) once computed. What the sink keeps of them it
// takes its own references to: the working parameters go when the call returns.
class KvMeshSink {
public:
    virtual ~KvMeshSink() = default;

    // -1 when nothing was made of the item's tessellation, else 0; the tessellation goes on either way.
    virtual int TakeTessellation(KvRepresentationItem* item, KvGraphicParameters* working) = 0;
};
