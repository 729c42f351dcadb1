/*
 * Turns the code stream of a markup tessellation into host meshes, in two passes over the same
 * walk. The first pass counts points, lines, triangles and colours so that a main mesh and a
 * stipple mesh can be sized; the second writes into them through MeshWriter, which stays within
 * those sizes. Both passes must therefore read the stipple and colour codes alike. Afterwards the
 * stipple mesh is dashed and joined to the main one. BuildLeaderMesh returns that mesh to its
 * caller, while BuildMarkupMesh also handles matrices, screen blocks and text, and attaches the
 * result to a node together with the leader mesh.
 */
#include "plugin/MarkupMeshes.h"

#include "KvKernel/step30/KvDrawingState.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupTessCode.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "KvKernel/step30/KvMatrix.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvStepSession.h"
#include "fonts/KvFontHandle.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/DashedLines.h"
#include "plugin/FeatureFlags.h"
#include "plugin/HostAttributeConversion.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/HostMeshMerge.h"
#include "plugin/ImportContext.h"
#include "plugin/MarkupMeshSupport.h"
#include "plugin/ScreenBlock.h"
#include "plugin/TextMesh.h"
#include "plugin/ViewBuildContext.h"

#include <cstring>

namespace {

using Code = KvMarkupTessCode;

// One code of a stored stream: its word, first data word, integer words and the floats it takes.
struct StreamCode {
    Code code{0};
    std::uint32_t m = 0;
    std::uint64_t cursor = 0; // the float cursor at the code
    std::uint32_t floats = 0; // the floats the code takes
    // Points at the word after the code word, so words[0] is m and Word(1) is the first integer
    // word. wordCount runs to the end of the stream, not to the end of this code.
    const std::uint32_t* words = nullptr;
    std::uint32_t wordCount = 0;

    // Integer word i (1-based, after m); 0 when the stream ends before it.
    std::uint32_t Word(std::uint32_t i) const { return i < wordCount ? words[i] : 0; }
    std::uint32_t Kind() const { return code.Kind(); }
    bool IsBlock() const { return code.IsKind(Code::kFaceBlock) || code.IsKind(Code::kFrameBlock); }
};

// Walks the codes at positions below the last word, handing each to the visitor with its float cursor.
template <class Visitor> void WalkStream(const KvMarkupTessData& tessellation, Visitor&& visit) {
    const KvgArrayOfUInt& codes = tessellation.GetCodes();
    const std::uint32_t n = codes.GetCount();
    const std::uint32_t* data = codes.begin();
    std::uint64_t cursor = 0;
    // A code needs a word after it, so the last word is not read as a code and data[p + 1] stays
    // in range. The test of n comes first because n - 1 would wrap around for an empty stream.
    for (std::uint32_t p = 0; n > 0 && p < n - 1;) {
        StreamCode c;
        c.code.word = data[p];
        c.cursor = cursor;
        c.words = data + p + 1;
        c.wordCount = n - p - 1;
        c.m = data[p + 1];
        std::uint64_t next;
        if (c.code.IsSingleWord()) {
            next = p + 1;
            // The word read as m belongs to the next code, so it is cleared again and no floats
            // are taken.
            c.m = 0;
        } else if (c.code.IsMatrix()) {
            next = p + 2;
            // A non-zero m opens a matrix and brings its 16 floats; zero closes it and brings
            // none. Blocks below work the same way with the 3 floats of their anchor.
            c.floats = c.m ? 16 : 0;
        } else if (c.IsBlock()) {
            next = p + 2;
            c.floats = c.m ? 3 : 0;
        } else {
            // The code word and m come on top of the integer words: a code at 10 with one integer
            // word is followed by the next at 13. The sum is made in 64 bits so that a huge count
            // ends the walk instead of wrapping to an earlier position.
            next = std::uint64_t(p) + c.code.Count() + 2;
            c.floats = c.m;
        }
        visit(c);
        // The cursor moves on whether or not the visitor used the code; otherwise the codes after
        // an ignored one would read the wrong floats.
        cursor += c.floats;
        if (next >= n)
            break;
        p = static_cast<std::uint32_t>(next);
    }
}

// What the counting pass finds.
struct StreamCounts {
    std::uint32_t points = 0, lines = 0, stipplePoints = 0, stippleLines = 0;
    std::uint32_t triangles = 0, polygonPoints = 0, polygons = 0;
    MarkupColourList colours;

    // Lines need no test of their own, since a polyline that adds lines adds points as well.
    bool NeedsMain() const { return points > 0 || triangles > 0 || polygons > 0; }
};

// stippleCounts must match the way the drawing pass switches its stipple on; if they differ,
// polylines go to a mesh that was not sized for them. markup adds the polygons, which the leader
// pass does not draw.
StreamCounts CountStream(const KvMarkupTessData& tessellation, bool markup, bool stippleCounts) {
    StreamCounts counts;
    std::uint32_t colour = 0;
    bool stipple = false;
    WalkStream(tessellation, [&](const StreamCode& c) {
        if (c.code.IsPlain()) {
            if (c.m == 0)
                return;
            // Three floats make a point: m = 12 gives 4 points and 3 lines. For m of 1 or 2 there
            // is no point, and the test below keeps k - 1 from wrapping around.
            const std::uint32_t k = c.m / 3;
            (stipple ? counts.stipplePoints : counts.points) += k;
            if (k >= 1)
                (stipple ? counts.stippleLines : counts.lines) += k - 1;
            return;
        }
        switch (c.Kind()) {
        case Code::kTriangles:
            counts.triangles += c.m / 9;
            // The colour in force is noted at the triangles rather than at the colour code, so
            // colours that only lines use stay out of the mesh's table.
            counts.colours.Add(colour);
            break;
        case Code::kColour:
            colour = c.Word(1);
            break;
        case Code::kLineStipple:
            stipple = stippleCounts && c.code.Count() != 0;
            break;
        case Code::kPolygon:
            if (markup) {
                counts.polygonPoints += c.m / 3;
                counts.polygons += 1;
                counts.colours.Add(colour);
            }
            break;
        default:
            break;
        }
    });
    return counts;
}

// The main and stipple meshes of a stream, sized by its counts; false (both released) when the host refuses.
bool MakeStreamMeshes(const StreamCounts& counts, bool markup, HostMesh*& main, HostMesh*& stipple) {
    main = stipple = nullptr;
    bool ok = true;
    if (counts.NeedsMain()) {
        main = MakeMarkupHostMesh();
        if (main) {
            // A polygon is drawn as a fan with one triangle per point and one extra centre point.
            // A 4-point polyline, 2 triangles and a 5-point polygon need 4 + 6 + 5 + 1 = 16
            // positions and 2 + 5 = 7 faces.
            const std::uint32_t faces = counts.triangles + counts.polygonPoints;
            ok = AllocateMeshPositions(main,
                                       counts.points + 3 * counts.triangles + counts.polygonPoints + counts.polygons);
            if (ok && (markup || counts.lines > 0))
                ok = AllocateMeshLines(main, counts.lines);
            if (ok && faces > 0) {
                ok = AllocateMeshTriangles(main, faces);
                if (ok && !counts.colours.Colours().empty())
                    ok = FillMeshColours(main, counts.colours);
            }
        }
    }
    if (ok && counts.stipplePoints > 0) {
        stipple = MakeMarkupHostMesh();
        if (stipple)
            ok =
                AllocateMeshPositions(stipple, counts.stipplePoints) && AllocateMeshLines(stipple, counts.stippleLines);
    }
    if (!ok) {
        ReleaseMesh(main);
        ReleaseMesh(stipple);
    }
    return ok;
}

// Writes points, lines and triangles into a mesh within the entries the host gave.
class MeshWriter {
public:
    explicit MeshWriter(HostMesh* mesh = nullptr) : m_mesh(mesh) {}
    HostMesh* Mesh() const { return m_mesh; }
    // Forgets the mesh without releasing it, which is left to the caller. The counters stay, so
    // Written still answers true afterwards while HasRoom answers false.
    void Drop() { m_mesh = nullptr; }
    bool Written() const { return m_points > 0; }
    std::uint32_t Points() const { return m_points; }

    // Has to be true before AddPoint, AddLine or AddTriangle is called, as those use the mesh
    // without testing it for null. The sum is made in 64 bits so that a large request cannot wrap
    // around and seem to fit.
    bool HasRoom(std::uint32_t points) const {
        return m_mesh && m_mesh->positions && std::uint64_t(m_points) + points <= m_mesh->pointCount;
    }
    std::uint32_t AddPoint(float x, float y, float z) {
        float* p = m_mesh->positions + 3 * std::size_t(m_points);
        p[0] = x;
        p[1] = y;
        p[2] = z;
        return m_points++;
    }
    void AddLine(std::uint32_t a, std::uint32_t b, std::uint32_t colour) {
        // A line beyond the allocated count is dropped; AddTriangle does the same.
        if (!m_mesh->lines || m_lines >= m_mesh->lineCount)
            return;
        m_mesh->lines[2 * m_lines] = a;
        m_mesh->lines[2 * m_lines + 1] = b;
        if (m_mesh->lineColours)
            UnpackColour(colour, m_mesh->lineColours + 3 * std::size_t(m_lines));
        ++m_lines;
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t colourIndex) {
        if (!m_mesh->triangles || m_triangles >= m_mesh->triangleCount)
            return;
        std::uint32_t* t = m_mesh->triangles + 3 * std::size_t(m_triangles);
        t[0] = a;
        t[1] = b;
        t[2] = c;
        // All three corners get the same index, so a triangle has one flat colour.
        if (m_mesh->triangleColourIndices)
            for (int k = 0; k < 3; ++k)
                m_mesh->triangleColourIndices[3 * std::size_t(m_triangles) + k] = colourIndex;
        ++m_triangles;
    }

private:
    HostMesh* m_mesh;
    std::uint32_t m_points = 0, m_lines = 0, m_triangles = 0;
};

// Points of the stream as they are, or through a drawing state.
struct PointSource {
    const float* floats = nullptr;
    std::uint64_t count = 0;
    // Null passes the stream's points through unchanged, as leaders need; otherwise Get applies
    // the state's current matrix.
    KvDrawingState* state = nullptr;

    // Get does no range check of its own, so the callers ask this for the whole primitive first.
    bool Has(std::uint64_t cursor, std::uint64_t n) const { return cursor + n <= count; }
    void Get(std::uint64_t at, float out[3]) const {
        const float* f = floats + at;
        if (!state) {
            std::memcpy(out, f, 3 * sizeof(float));
            return;
        }
        const KvgVector3d& p = state->TransformPoint(f[0], f[1], f[2]);
        out[0] = static_cast<float>(p.x);
        out[1] = static_cast<float>(p.y);
        out[2] = static_cast<float>(p.z);
    }
};

void WritePolyline(MeshWriter& target, const PointSource& source, const StreamCode& c, std::uint32_t colour) {
    const std::uint32_t k = c.m / 3;
    // A polyline is written whole or not at all: missing floats or missing room skip it before its
    // first point.
    if (k == 0 || !source.Has(c.cursor, 3ull * k) || !target.HasRoom(k))
        return;
    std::uint32_t previous = 0;
    for (std::uint32_t j = 0; j < k; ++j) {
        float p[3];
        source.Get(c.cursor + 3ull * j, p);
        const std::uint32_t v = target.AddPoint(p[0], p[1], p[2]);
        if (j > 0)
            target.AddLine(previous, v, colour);
        previous = v;
    }
}

void WriteTriangles(MeshWriter& target, const PointSource& source, const StreamCode& c, std::uint32_t colourIndex) {
    const std::uint32_t count = c.m / 9;
    if (count == 0 || !source.Has(c.cursor, 9ull * count) || !target.HasRoom(3 * count))
        return;
    for (std::uint32_t t = 0; t < count; ++t) {
        std::uint32_t v = 0;
        for (int j = 0; j < 3; ++j) {
            float p[3];
            // Nine floats per triangle, three per corner: the last corner of the second triangle
            // starts at 9 + 6 = 15 past the cursor.
            source.Get(c.cursor + 9ull * t + 3 * j, p);
            v = target.AddPoint(p[0], p[1], p[2]);
        }
        // The three corners were just added one after another, so v, the last, gives the other
        // two.
        target.AddTriangle(v - 2, v - 1, v, colourIndex);
    }
}

// A filled polygon: its points, their average as the centre, one triangle per edge. A polygon without points
// draws nothing.
void WritePolygon(MeshWriter& target, const PointSource& source, const StreamCode& c, std::uint32_t colourIndex) {
    const std::uint32_t k = c.m / 3;
    if (k == 0 || !source.Has(c.cursor, 3ull * k) || !target.HasRoom(k + 1))
        return;
    double centre[3] = {0, 0, 0};
    const std::uint32_t first = target.Points();
    for (std::uint32_t j = 0; j < k; ++j) {
        float p[3];
        source.Get(c.cursor + 3ull * j, p);
        target.AddPoint(p[0], p[1], p[2]);
        for (int a = 0; a < 3; ++a)
            centre[a] += p[a];
    }
    // The centre is averaged from the points after their transformation, so it lies among the
    // written corners.
    const std::uint32_t mid = target.AddPoint(static_cast<float>(centre[0] / k), static_cast<float>(centre[1] / k),
                                              static_cast<float>(centre[2] / k));
    for (std::uint32_t i = 0; i < k; ++i)
        target.AddTriangle(first + i, i + 1 < k ? first + i + 1 : first, mid, colourIndex);
}

float CurrentModelUnit() {
    const KvModelFile* file = GetStepSession().GetCurrentModelFile();
    return file ? static_cast<float>(file->GetUnit()) : 1.0f;
}

// Dashes the stipple mesh with the line style; the dashed mesh takes its place when one results.
void DashStippleMesh(HostMesh*& stipple, std::uint32_t lineStyle, bool allocateColours) {
    HostMesh* dashed = MakeDashedStyleLine(GetImportContext(), stipple, lineStyle, CurrentModelUnit());
    if (!dashed)
        return;
    // The colour must be copied before the old mesh is released. When no dashed mesh results, the
    // function has already returned and the undashed one stays in use.
    ColourLinesLike(dashed, stipple, allocateColours);
    ReleaseMesh(stipple);
    stipple = dashed;
}

// The dashed stipple mesh merged into the main mesh; the mesh that results, or null.
HostMesh* JoinStippleMesh(HostMesh* main, HostMesh* stipple, std::uint32_t lineStyle, bool allocateColours) {
    // Takes over both meshes: the caller goes on with the returned one alone, as the stipple mesh
    // is either that result or released after the merge.
    if (!stipple)
        return main;
    DashStippleMesh(stipple, lineStyle, allocateColours);
    if (!main)
        return stipple;
    MergeHostMesh(main, stipple);
    ReleaseMesh(stipple);
    return main;
}

bool MarkupLinePatternsInLeaders() {
    // The flag is read at the first call and kept for the rest of the process, so a later change
    // of the setting has no effect.
    static const bool on = ReadFeatureFlagFromBothKeys(kFeatureMarkupLinePatterns, 1) != 0;
    return on;
}

bool MarkupLinePatternsInMarkups() {
    static const bool on = ReadFeatureFlagFromBothKeys(kFeatureMarkupLinePatterns, 1) != 0;
    return on;
}

bool DrawsSomething(const KvMarkupTessData* tessellation) {
    return tessellation && tessellation->GetCoordinates().GetCount() > 0 && tessellation->GetCodes().GetCount() > 0;
}

HostMesh* NodeGeometry(HostNode* node) {
    // The pointer is treated as borrowed: callers do not release it, and BuildMarkupMesh adds a
    // reference before passing it to FinishMarkupMesh.
    return node ? static_cast<HostMesh*>(node->GetInterface(1)) : nullptr;
}

} // namespace

void AppendMeshBox(const HostMesh& mesh, KvArrayOfBoundingBox& boxes) {
    // The first three floats are the minimum corner, the next three the maximum.
    const float* b = mesh.boundingBox;
    KvBoundingBox box;
    box.min = KvgVector3d{b[0], b[1], b[2]};
    box.max = KvgVector3d{b[3], b[4], b[5]};
    boxes.Append(box);
}

// The caller owns the returned mesh, which is null when there is nothing to draw or the host
// refuses the sizes. Points are taken untransformed, and the switch has no case for polygons,
// blocks, fonts or text.
HostMesh* BuildLeaderMesh(ViewBuildContext*, const KvMarkupTessData* tessellation) {
    if (!DrawsSomething(tessellation))
        return nullptr;
    const bool patterns = MarkupLinePatternsInLeaders();
    const StreamCounts counts = CountStream(*tessellation, false, patterns);
    HostMesh *main = nullptr, *stipple = nullptr;
    if (!MakeStreamMeshes(counts, false, main, stipple))
        return nullptr;

    MeshWriter mainWriter(main), stippleWriter(stipple);
    PointSource source{tessellation->GetCoordinates().begin(), tessellation->GetCoordinates().GetCount(), nullptr};
    // The colour has to start at 0 as in CountStream, or IndexOf would not find the colour of
    // triangles that come before the first colour code.
    std::uint32_t colour = 0, lineStyle = 0xFFFF;
    bool stippleOn = false;
    WalkStream(*tessellation, [&](const StreamCode& c) {
        if (c.code.IsPlain()) {
            WritePolyline(stippleOn && stipple ? stippleWriter : mainWriter, source, c, colour);
            return;
        }
        switch (c.Kind()) {
        case Code::kTriangles:
            WriteTriangles(mainWriter, source, c, counts.colours.IndexOf(colour));
            break;
        case Code::kColour:
            colour = c.Word(1);
            break;
        case Code::kLineStipple:
            stippleOn = patterns && c.code.Count() != 0;
            // Switching the stipple off keeps the style. The whole stipple mesh is dashed once
            // after the walk, with the last style the stream set.
            if (c.code.Count() != 0)
                lineStyle = c.Word(1);
            break;
        default:
            break;
        }
    });
    return JoinStippleMesh(main, stipple, lineStyle, false);
}

// Uses up one reference to the mesh, so a caller that got its pointer from NodeGeometry has to add
// one first.
void FinishMarkupMesh(HostMesh* mesh, HostNode* node, KvArrayOfBoundingBox* boxes, bool bit4) {
    if (!mesh)
        return;
    for (int value : hostop::kMarkupMeshFinish)
        mesh->Op95(value);
    mesh->SetParam(hostparam::kOpenSurface, 1, 1);
    mesh->Update();
    // The box is read after Update, and a mesh without points adds none to the list.
    if (boxes && mesh->pointCount > 0 && mesh->positions)
        AppendMeshBox(*mesh, *boxes);
    if (node) {
        node->SetParam(hostparam::kOpenSurface, 1, 1);
        if (bit4)
            SetNodeTypeFlags(node, 0x4000, false);
    }
    ReleaseCountedMesh(mesh);
}

// Takes over leaderMesh: on each path it is released, finished or passed on to a screen block, and
// the caller must not use it afterwards.
void BuildMarkupMesh(ViewBuildContext* context, HostNode* node, const KvMarkup* markup,
                     const KvMarkupTessData* tessellation, HostMesh* leaderMesh, KvArrayOfBoundingBox* boxes) {
    const std::uint8_t behaviour = tessellation ? tessellation->GetBehaviour() : 0;
    const bool bit4 = (behaviour & KvMarkupTessData::kBehaviourBit4) != 0;
    if (!DrawsSomething(tessellation)) {
        if (!leaderMesh)
            return;
        // With nothing of its own to draw, the markup shows just its leader. Geometry the node
        // already has is not replaced.
        if (node && !NodeGeometry(node))
            node->AttachGeometry(leaderMesh);
        FinishMarkupMesh(leaderMesh, node, boxes, bit4);
        return;
    }

    const bool patterns = MarkupLinePatternsInMarkups();
    // Stipple points are counted whatever the feature flag says, because the walk below switches
    // stippleOn without asking it. The flag decides only whether a line style is read.
    const StreamCounts counts = CountStream(*tessellation, true, true);
    HostMesh *main = nullptr, *stipple = nullptr;
    if (!MakeStreamMeshes(counts, true, main, stipple)) {
        ReleaseMesh(leaderMesh);
        return;
    }

    KvDrawingState state;
    // Both stacks get a first entry before the stream's matrix and text codes work on them.
    state.GetMatrixStack().Append(KvMatrix());
    state.GetColorStack().Append(KvRgbBytes{255, 255, 255});
    // Screen blocks use the context's drawing state when there is one, while the points of this
    // stream go through the local state.
    KvDrawingState* blockState = context ? &context->drawingState : &state;

    MeshWriter mainWriter(main), stippleWriter(stipple);
    PointSource source{tessellation->GetCoordinates().begin(), tessellation->GetCoordinates().GetCount(), &state};
    const KvgArrayOfString& texts = tessellation->GetTexts();
    KvMarkupMeshData record;
    KvFontHandle font;
    std::uint32_t colour = 0, lineStyle = 0xFFFF;
    bool stippleOn = false;

    // An in-block primitive keeps its (x, y) pairs; a polygon's centre pair goes last.
    auto recordScreenPoints = [&](const StreamCode& c, bool polygon) {
        const std::uint32_t k = c.m / 3;
        // A polygon without points is turned away here because its centre is divided by k.
        if (!source.Has(c.cursor, 3ull * k) || (polygon && k == 0))
            return;
        ScreenPolyline line;
        line.colour = colour;
        line.stippled = stippleOn ? 1 : 0;
        line.lineStyle = lineStyle;
        line.polygon = polygon ? 1 : 0;
        double cx = 0, cy = 0;
        for (std::uint32_t j = 0; j < k; ++j) {
            // The floats are read directly and not through Get, so block points stay
            // untransformed, and their z is left out. A polygon (0, 0), (6, 0), (0, 3) is kept as
            // those three pairs followed by its centre (2, 1).
            const float* f = source.floats + c.cursor + 3ull * j;
            line.points.push_back(f[0]);
            line.points.push_back(f[1]);
            cx += f[0];
            cy += f[1];
        }
        if (polygon) {
            line.points.push_back(static_cast<float>(cx / k));
            line.points.push_back(static_cast<float>(cy / k));
        }
        record.polylines.push_back(std::move(line));
    };

    WalkStream(*tessellation, [&](const StreamCode& c) {
        if (c.code.IsMatrix()) {
            if (c.m == 0) {
                state.PopMatrix();
            } else if (source.Has(c.cursor, 16)) {
                double values[16];
                for (int i = 0; i < 16; ++i)
                    values[i] = source.floats[c.cursor + i];
                // Pushing first leaves the enclosing matrix on the stack, for the closing code to
                // bring back with PopMatrix.
                state.PushMatrix();
                state.ApplyMatrix(KvMatrix(values));
            }
            return;
        }
        if (c.code.IsPlain()) {
            if (record.inBlock)
                recordScreenPoints(c, false);
            else
                WritePolyline(stippleOn && stippleWriter.Mesh() ? stippleWriter : mainWriter, source, c, colour);
            return;
        }
        switch (c.Kind()) {
        case Code::kTriangles:
            WriteTriangles(mainWriter, source, c, counts.colours.IndexOf(colour));
            break;
        case Code::kPolygon:
            if (record.inBlock)
                recordScreenPoints(c, true);
            else
                WritePolygon(mainWriter, source, c, counts.colours.IndexOf(colour));
            break;
        case Code::kFaceBlock:
        case Code::kFrameBlock:
            // A non-zero m opens the block with its anchor. Primitives are then collected in the
            // record until a block code with m = 0 closes it.
            if (c.m != 0) {
                if (source.Has(c.cursor, 3)) {
                    record.inBlock = 1;
                    std::memcpy(record.anchor, source.floats + c.cursor, 3 * sizeof(float));
                }
            } else if (record.inBlock) {
                const bool facing =
                    c.Kind() == Code::kFaceBlock || (behaviour & KvMarkupTessData::kBehaviourFacing) != 0;
                // Picks the 3D mesh that goes along with the block: the leader mesh, with the main
                // mesh merged in if it was written to, or else the written main mesh itself. In
                // the second case mainMesh is cleared so that the release below does not touch the
                // mesh passed on.
                HostMesh* keep = leaderMesh;
                HostMesh* mainMesh = mainWriter.Mesh();
                if (keep && mainMesh && mainWriter.Written()) {
                    // The 3D geometry drawn before the block joins the leader mesh rather than being dropped.
                    MergeHostMesh(keep, mainMesh);
                } else if (!keep && mainWriter.Written()) {
                    keep = mainMesh;
                    mainMesh = nullptr;
                }
                // The leader mesh now belongs to the block; clearing the pointer keeps the code
                // after the walk from using it again.
                leaderMesh = nullptr;
                BuildScreenBlock(record, node, markup, *blockState, facing, bit4, keep);
                record.polylines.clear();
                ReleaseMesh(mainMesh);
                // From here on HasRoom fails for the main writer, so later 3D primitives meant for
                // it draw nothing, and a second block finds no main mesh to pass on.
                mainWriter.Drop();
                record.inBlock = 0;
            }
            break;
        case Code::kColour:
            colour = c.Word(1);
            break;
        case Code::kLineStipple:
            stippleOn = c.code.Count() != 0;
            // Without the feature the style keeps its starting value, though the lines still go to
            // the stipple mesh.
            if (stippleOn && patterns)
                lineStyle = c.Word(1);
            break;
        case Code::kFont: {
            // The second word packs three values: 0x0200C003 gives style 2 from the top 8 bits,
            // size 12 from bits 12 to 23, and style flags 3 from the low 8 bits.
            const std::uint32_t packed = c.Word(2);
            font.family = static_cast<std::int32_t>(c.Word(1));
            font.style = static_cast<std::int32_t>(packed >> 24);
            font.size = static_cast<std::int32_t>((packed >> 12) & 0xFFF);
            font.SetStyleFlags(static_cast<std::uint8_t>(packed & 0xFF));
            break;
        }
        case Code::kText: {
            const std::uint32_t index = c.Word(1);
            // Checks both the two size floats and the text index, as either may point past the
            // stored data.
            if (!source.Has(c.cursor, 2) || index >= texts.GetCount())
                break;
            state.SetCurrentColor(KvRgbBytes{static_cast<std::uint8_t>(colour & 0xFF),
                                             static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                                             static_cast<std::uint8_t>((colour >> 16) & 0xFF)});
            // The two floats are handed over in reverse order: the second one of the stream goes
            // first.
            const float sizes[2] = {source.floats[c.cursor + 1], source.floats[c.cursor]};
            const KvString& text = texts[static_cast<int>(index)];
            BuildTextMesh(context, node, state, font, sizes, text.GetText());
            // Looked up after BuildTextMesh, so that the record gets the geometry the node has
            // once the text is built.
            if (record.inBlock && node && text.GetLength() > 0)
                record.SetBlockMesh(NodeGeometry(node));
            break;
        }
        default:
            break;
        }
    });

    // The meshes are taken from the writers because the local variable main still holds its old
    // pointer after a block has passed on or released that mesh.
    HostMesh* result = JoinStippleMesh(mainWriter.Mesh(), stippleWriter.Mesh(), lineStyle, true);
    if (result) {
        if (!node) {
            ReleaseMesh(result);
        } else if (HostMesh* geometry = NodeGeometry(node)) {
            // The node may already have geometry, from text for example; the stream's mesh is then
            // merged into it instead of replacing it.
            MergeHostMesh(geometry, result);
            node->AttachGeometry(geometry);
            ReleaseMesh(result);
        } else {
            node->AttachGeometry(result);
            ReleaseMesh(result);
        }
    }

    // Asked again because the step above may have given the node its first geometry. A null node
    // answers null here and takes the branch that releases the leader mesh.
    HostMesh* geometry = NodeGeometry(node);
    if (!geometry) {
        if (leaderMesh && node)
            node->AttachGeometry(leaderMesh);
        ReleaseMesh(leaderMesh);
        return;
    }
    // This reference is the one FinishMarkupMesh releases; without it the node's own would be used
    // up.
    geometry->AddRef();
    if (leaderMesh && MergeHostMesh(geometry, leaderMesh))
        node->AttachGeometry(geometry);
    ReleaseMesh(leaderMesh);
    FinishMarkupMesh(geometry, node, boxes, bit4);
}
