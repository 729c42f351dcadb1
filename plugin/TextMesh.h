// A piece of markup text as a filled, coloured host mesh under a node.
#pragma once

class HostNode;
class KvDrawingState;
struct KvFontHandle;

// Renders the text with the font (sizes: the pair handed to the font table, or null), places its glyph triangles
// by the drawing state's current matrix, colours them with its current colour and merges the mesh into the node's
// geometry, or attaches it when the node has none (or the merge fails). A text that renders no points leaves the
// node as it was. The first argument is not used.
void BuildTextMesh(void* unused, HostNode* node, const KvDrawingState& state, const KvFontHandle& font,
                   const float* sizes, const char16_t* text);
