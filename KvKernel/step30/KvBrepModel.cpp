/*
 * Tessellates an exact body and passes box, scale and ownership requests on to it.
 * ComputeTessellation is the outer path: it checks the import's memory, has the faces sampled into
 * a working copy of the parameters, triangulates them one by one and hands them over when asked.
 * TessellateInto does the sampling: it settles the tolerances in
 * PrepareBrepTessellationParameters, runs the body's TessellateFaces, then scales and orients the
 * result. The body works in its own units while results leave in scaled ones, so tolerances are
 * divided by the context scale on the way in and points multiplied by it on the way out.
 */
#include "KvKernel/step30/KvBrepModel.h"

#include "KvKernel/step30/KvBrepData.h"

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvImportBudget.h"
#include "KvKernel/base/KvMessages.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvProductTessellation.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/KvBrepFaceTessellation.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayRefinement.h"

#include <initializer_list>

namespace {

// The handle is typed only as a counted object, so the class is checked before the cast; null and
// other classes both give null.
KvBody* AsBody(KvgCountedObjectWithType* body) {
    return body && body->IsKindOf(KvBody::kClassId) ? static_cast<KvBody*>(body) : nullptr;
}

} // namespace

// The shared body's owner still names the source.
KvBrepModel::KvBrepModel(const KvBrepModel& other)
    : KvRepresentationItem(other), m_body(other.m_body), m_closureKind(other.m_closureKind) {}

// Copies share the body, so it can outlive this model and must drop its owner before that address
// goes stale.
KvBrepModel::~KvBrepModel() {
    if (KvBody* body = AsBody(m_body.Get()))
        body->ForgetOwner(this);
}

std::uint32_t KvBrepModel::GetClassId() const {
    return kClassId;
}

bool KvBrepModel::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvBrepModel::GetPRCType() const {
    return kPRCType;
}

// Earlier entries are dropped and the capacity is brought to 1. The entry is an uncounted pointer,
// so the model must outlive its use in the array.
int KvBrepModel::CollectBrepModels(KvgArrayOfPointer& models) {
    models.Resize(0);
    if (models.GetCapacity() != 1)
        models.SetCapacity(1);
    models.Append(this);
    return 0;
}

bool KvBrepModel::IsEmpty() const {
    // A body left empty (a compressed body not decoded) is no content either.
    if (!m_body)
        return true;
    // A body of another class has no connexes to count and passes as content.
    if (!m_body->IsKindOf(KvBrepData::kClassId))
        return false;
    return static_cast<const KvBrepData*>(m_body.Get())->GetConnexCount() == 0;
}

KvRepresentationItem* KvBrepModel::Clone() const {
    return new KvBrepModel(*this);
}

KvRepresentationItem* KvBrepModel::CloneSecond() const {
    return Clone();
}

std::int32_t KvBrepModel::SetTessellation(KvBaseTessData* tessellation) {
    return AssignTessellation(m_tessellation, tessellation, Kv3DTessData::kClassId);
}

std::int32_t KvBrepModel::ClearTessellation() {
    m_tessellation.Release();
    return 0;
}

KvBaseTessData* KvBrepModel::GetTessellation() const {
    return m_tessellation.Get();
}

void* KvBrepModel::GetContentHandle() {
    return &m_body;
}

std::int32_t KvBrepModel::SetBody(KvgCountedObjectWithType* body) {
    if (body != m_body.Get()) {
        // Done before the Assign, which may release the last handle to the old body.
        if (KvBody* old = AsBody(m_body.Get()))
            old->ForgetOwner(this);
        m_body.Assign(body);
    }
    // Runs for an unchanged body too. A copy shares its source's body, whose owner is still the
    // source; calling SetBody on the copy with that same body makes the copy its owner.
    if (KvBody* held = AsBody(body))
        held->SetOwner(this);
    return 0;
}

namespace {

KvBrepData* AsBrepData(KvgCountedObjectWithType* body) {
    return body && body->IsKindOf(KvBrepData::kClassId) ? static_cast<KvBrepData*>(body) : nullptr;
}

void ScaleBox(KvBoundingBox& box, double factor) {
    box.min = factor * box.min;
    box.max = factor * box.max;
}

// The same-sense byte of a face tessellation: set in place where the face data offer a setter; else the entry is
// replaced by a copy made with that byte, holding every value of the source.
template <class Face>
auto SetSameSense(KvArrayOfTessData&, int, Face& face, std::uint8_t sameSense, int)
    -> decltype(face.SetFlag(sameSense), void()) {
    face.SetFlag(sameSense);
}

// Taken only for a Face without SetFlag. The caller passes the int 0, which fits the int overload
// exactly and this one only through a conversion to long, so this one wins only when the decltype
// above removes the other.
template <class Face> void SetSameSense(KvArrayOfTessData& array, int k, Face& face, std::uint8_t sameSense, long) {
    if (face.GetFlag() == sameSense)
        return;
    KvHandleT<Face> copy(new Face(face.GetPoolOfPoints(), sameSense, face.GetOuterLoopIndex(), face.m_value16));
    copy->CopyFrom(face);
    copy->GetStripeList(0) = face.GetStripeList(0);
    copy->m_byte = face.m_byte;
    copy->m_third16 = face.m_third16;
    for (int i = 0; i < 2; ++i)
        copy->m_doubles[i] = face.m_doubles[i];
    for (int i = 0; i < 4; ++i)
        copy->m_values64[i] = face.m_values64[i];
    copy->m_last32 = face.m_last32;
    // The array may have held the last handle to the source, so face must not be used after this
    // Assign.
    array.GetTessData()[k].Assign(copy.Get());
}

// A null entry or one of another class is left as it is.
void SetFaceSameSense(KvArrayOfTessData& array, int k, std::uint8_t sameSense) {
    KvTessData* entry = array.GetEntry(k);
    if (entry && entry->IsKindOf(KvSolidFaceTessData::kClassId))
        SetSameSense(array, k, *static_cast<KvSolidFaceTessData*>(entry), sameSense, 0);
}

// Orients the faces when some shell leaves a face's orientation unknown, then gives each face tessellation the
// same-sense byte of its face, in connex, shell, face order.
void OrientFaceTessellations(KvBrepData& body, KvArrayOfTessData& array) {
    // A single orientation of 2 in any shell is enough. When there is none, the tessellations keep
    // the bytes they came with.
    bool unknown = false;
    for (std::uint32_t c = 0; c < body.GetConnexCount() && !unknown; ++c) {
        const KvConnex& connex = *body.GetConnex(c);
        for (std::uint32_t s = 0; s < connex.GetShellCount() && !unknown; ++s)
            for (std::uint8_t orientation : connex.GetShell(s)->GetOrientations())
                unknown = unknown || orientation == 2;
    }
    if (!unknown)
        return;
    // Vertices are completed only when the walk finds none at all, so those already there are
    // kept. The results of CompleteVertices and OrientFaces are not tested: the bytes below come
    // from whatever orientations the shells then hold.
    KvgArrayOfHandle vertices;
    body.CollectVertices(vertices, nullptr);
    if (vertices.IsEmpty())
        body.CompleteVertices();
    body.OrientFaces();
    const std::uint32_t count = array.GetTessData().GetCount();
    // k runs on across shells and connexes, because the array is one flat list in face order. With
    // shells of 4 and 3 faces, face 1 of the second shell is entry 5. The bound on count covers an
    // array with fewer entries than the body has faces.
    std::uint32_t k = 0;
    for (std::uint32_t c = 0; c < body.GetConnexCount() && k < count; ++c) {
        const KvConnex& connex = *body.GetConnex(c);
        for (std::uint32_t s = 0; s < connex.GetShellCount() && k < count; ++s) {
            const KvShell& shell = *connex.GetShell(s);
            // Any orientation other than 0 gives 1, so a face still at 2 after OrientFaces is
            // written as 1.
            for (std::uint32_t f = 0; f < shell.GetFaceCount() && k < count; ++f, ++k)
                SetFaceSameSense(array, int(k), shell.GetOrientation(f) != 0 ? 1 : 0);
        }
    }
}

} // namespace

// The body's box stays in the body's units and only the answer is scaled, so repeated calls do not
// compound the scale. With a scale of 2, a stored box from 0 to 5 is answered as 0 to 10 each
// time.
std::int32_t KvBrepModel::GetBoundingBox(KvBoundingBox& box, std::uint8_t flag) {
    KvBrepData* body = AsBrepData(m_body.Get());
    if (!body)
        return 200;
    const std::int32_t status = body->GetBoundingBox(box, flag, nullptr);
    if (status != 0)
        return status;
    // An empty box stays empty (a scale of 0 would make it a point).
    const double scale = body->GetContextScale();
    if (scale != 1.0 && box.IsValid())
        ScaleBox(box, scale);
    return 0;
}

std::int32_t PrepareBrepTessellationParameters(KvBrepModel& model, KvGraphicParameters& parameters,
                                               KvGraphicParameters& working, std::uint8_t& derived) {
    parameters.SetResult(nullptr);
    KvArrayOfTessData* array = parameters.GetTessData();
    KV_STRONG_ASSERT(array);
    array->GetTessData().Resize(0);
    array->GetBoundingSphere().Reset();
    SetIsoLineCounts(parameters.vLineCount, parameters.uLineCount);
    // A chord tolerance of exactly 0 asks for one derived from the size of the model.
    derived = parameters.chordTolerance == 0.0 ? 1 : 0;
    if (derived) {
        KvBoundingBox box;
        const std::int32_t status = model.GetBoundingBox(box, 1);
        if (status != 0)
            return status;
        // A box of 300 x 400 x 0 has a diagonal of 500, which with a sizeRatio of 1000 gives a
        // tolerance of 0.5. An empty box has no usable diagonal, so 1.0 stands in for it.
        const double diagonal = box.IsValid() ? (box.max - box.min).Length() : 1.0;
        parameters.chordTolerance = diagonal / parameters.sizeRatio;
        parameters.box = box;
    }
    // Copied after the derivation, so both sets carry the same tolerance. Only the working one is
    // then divided by the scale; the caller's stays in scaled units.
    working = parameters;
    // A file's scale of 0 would make the tolerance infinite: it is left as it is.
    const double scale = model.GetScale();
    // The points are multiplied by the scale later, and the error with them: a tolerance of 0.5 at
    // scale 2 becomes 0.25 in the body's units, which is 0.5 again once scaled.
    if (scale != 0.0)
        working.chordTolerance /= scale;
    const KvBody* body = static_cast<const KvBody*>(AsBrepData(model.GetBody()));
    if (KvTopoContext* context = body ? body->GetTopoContext() : nullptr) {
        // Tolerances already set in the context are kept; they are taken from the model only when
        // there are none. This must come before the thickness and granularity are read from the
        // context below.
        if (!context->AreValuesSet())
            context->SetTolerancesFromModel();
        ReplaceUnusableContextTolerances(*context);
        SetTessellationThickness(context->GetSmallestFaceThickness());
        SetTessellationGranularity(context->GetGranularity());
    }
    // Read back from the process-wide setting, so a body without a context is held to the
    // granularity already in force.
    const double granularity = *GetTessellationGranularity();
    // A tolerance finer than the granularity is raised to ten times the granularity: 0.004 against
    // 0.01 becomes 0.1.
    if (granularity > working.chordTolerance)
        working.chordTolerance = 10.0 * granularity;
    return 0;
}

std::int32_t KvBrepModel::TessellateInto(KvGraphicParameters& parameters) {
    KvGraphicParameters working;
    std::uint8_t derived = 0;
    const std::int32_t prepared = PrepareBrepTessellationParameters(*this, parameters, working, derived);
    if (prepared != 0)
        return prepared;
    KvBrepData* body = AsBrepData(m_body.Get());
    // Without a B-rep body a derived tolerance has already ended the run with 200 from the box; a
    // given tolerance comes this far and answers -1.
    if (!body)
        return -1;
    // TessellateFaces takes the handle by reference and may put another array in it, which is then
    // handed back to the parameters before the faces are used.
    KvHandleT<KvArrayOfTessData> array(parameters.GetTessData());
    const std::uint32_t failed = body->TessellateFaces(working, array);
    if (failed == kKvBodyRefused)
        return -1;
    if (array.Get() != parameters.GetTessData())
        parameters.SetTessData(array.Get());
    KvArrayOfTessData& faces = *parameters.GetTessData();

    parameters.resultCounter = 0;
    if (failed != 0) {
        const std::uint32_t count = faces.GetTessData().GetCount();
        // The division is whole: of 23 faces, 4 failures are reported as skipped and 5 as a failed
        // tessellation. Below 5 faces the limit is 0, so one failure is enough. Either way the run
        // goes on and answers 0; only the skipped case sets resultCounter to 1.
        if (failed > count / 5) {
            GetReportTable().printWarning(nullptr, GetMessageText(u"STEP:101", u"Tessellation failed\n"));
        } else {
            GetReportTable().printWarning(nullptr, GetMessageText(u"STEP:102", u"Skip %d faces during tessellation\n"),
                                          int(failed));
            parameters.resultCounter = 1;
        }
    }
    // The box is united before the points are scaled, because the body stores its box in its own
    // units. As kind 2 it replaces the kind-1 box computed during preparation; when a kind-2 box
    // is already there the body refuses it, and that result is ignored.
    if (derived) {
        KvBoundingBox united;
        (void)faces.GetBoundingBox(united, nullptr);
        parameters.box = united;
        body->SetBoundingBox(KvBody::kBoxKind2, united);
    }
    const double scale = GetScale();
    if (scale != 1.0) {
        ScaleFirstTessData(parameters, scale);
        if (derived)
            ScaleBox(parameters.box, scale);
    }
    // The spheres have to match the scaled points. Those computed here come after the scaling
    // above; those the run already filled in are multiplied by the same scale, the whole array's
    // and each entry's.
    if (derived) {
        faces.ComputeBoundingSphere(1);
    } else if (faces.GetBoundingSphere().IsEmpty()) {
        faces.ComputeBoundingSphere(scale != 1.0 ? 1 : 0);
    } else if (scale != 1.0) {
        faces.GetBoundingSphere().Scale(scale);
        for (std::uint32_t i = 0; i < faces.GetTessData().GetCount(); ++i)
            if (KvTessData* entry = faces.GetEntry(int(i)))
                entry->GetBoundingSphere().Scale(scale);
    }
    OrientFaceTessellations(*body, faces);
    return 0;
}

namespace {

// The item's name for a report; never null.
const char16_t* NameForReport(const KvBrepModel& model) {
    const char16_t* name = model.GetName();
    return name && *name ? name : u"(unnamed)";
}

// The points the triangulator takes from a face: those of its loops' stripes and of its interior lines.
std::uint64_t CountFaceSamples(KvTessData& face) {
    // Each stripe counts in full, with no check for points shared between stripes: loop stripes of
    // 10 and 6 points and an interior line of 8 give 24.
    if (!face.IsKindOf(KvSolidFaceTessData::kClassId))
        return 0;
    auto& data = static_cast<KvSolidFaceTessData&>(face);
    std::uint64_t points = 0;
    for (const KvgArrayOfArrayOfStripes* lists : {&data.GetLoopStripeLists(), &data.GetInteriorLineList()})
        for (const KvArrayOfStripes& list : *lists)
            for (std::uint32_t k = 0; k < list.GetCount(); ++k)
                if (const KvStripe* stripe = list.GetStripe(int(k)))
                    points += stripe->GetPointCount();
    return points;
}

// Negative, so it cannot equal a face index, which is an unsigned 32-bit value widened to 64 bits.
constexpr std::int64_t kWholeBody = -1;

// A body (kWholeBody) or one of its faces left out to stay within the import's memory: counted, and reported while
// the reports are few.
void SkipForMemory(const KvBrepModel& model, std::int64_t face) {
    // Without an import budget nothing is counted or reported.
    KvImportBudget* budget = GetImportBudget();
    if (!budget)
        return;
    if (face == kWholeBody)
        budget->CountSkippedBody();
    else
        budget->CountSkippedFace();
    // The counting comes before this test, so the totals stay right once single reports have
    // stopped.
    if (!budget->IsSkipReportedEach())
        return;
    if (face == kWholeBody)
        GetReportTable().printWarning(nullptr,
                                      u"Not enough memory within the import's ceiling: the body of \"%s\" "
                                      u"is not tessellated\n",
                                      NameForReport(model));
    else
        GetReportTable().printWarning(nullptr,
                                      u"Not enough memory within the import's ceiling: face %u of \"%s\" is "
                                      u"not tessellated\n",
                                      std::uint32_t(face), NameForReport(model));
}

// Forgets the samples the faces of a body left in the part's edge map, as a run cut short leaves them.
void ForgetBodyEdgeSamples(KvBrepData& body, KvGraphicParameters& parameters) {
    // Goes through all the faces, since a run cut short does not tell how far it got.
    KvgArrayOfPointer faces;
    body.GetFacePointers(faces, nullptr);
    for (std::uint32_t i = 0; i < faces.GetCount(); ++i)
        if (const auto* face = static_cast<const KvFace*>(faces[int(i)]))
            RemoveFaceEdgeRecords(*face, parameters);
}

} // namespace

std::int32_t KvBrepModel::ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) {
    KvBrepData* body = AsBrepData(m_body.Get());
    // A body that cannot start within the import's memory is left out before its faces are sampled.
    const bool runs = !(GetTessellation() && (flags & 0xFF) == 0);
    // The estimate is made only for a call that will tessellate, so a stored tessellation that is
    // kept is not counted as a skipped body. Flags of 0x100 have a low byte of 0 and keep it.
    if (runs && body && !ImportBudgetFitsOptionalWork(EstimateBodyTessellationBytes(body->GetFaceCount()))) {
        SkipForMemory(*this, kWholeBody);
        return 0;
    }
    // Declared outside the try block because the catch needs its edge map.
    KvGraphicParameters working;
    bool ran = false;
    std::int32_t status = 0;
    try {
        status = TessellateIntoWorkingCopy(flags, request, working, ran);
    } catch (const KvgMallocException&) {
        // The memory ran out while the faces were sampled: the body is left out and the import goes on.
        if (body)
            ForgetBodyEdgeSamples(*body, working);
        SkipForMemory(*this, kWholeBody);
        return 0;
    }
    if (status != 0 || !ran)
        return status;
    std::uint32_t kept = 0, skipped = 0;
    if (body) {
        KvgArrayOfPointer faces;
        body->GetFacePointers(faces, nullptr);
        KvArrayOfTessData& data = *working.GetTessData();
        const std::uint32_t count = data.GetTessData().GetCount();
        // The triangles are refined to the tolerance the samplers worked to, in the units of the scaled points.
        const double scale = GetScale();
        FaceRefinementSettings refinement = GetFaceRefinement();
        refinement.pointScale = scale != 0.0 ? scale : 1.0;
        refinement.tolerance = working.chordTolerance;
        const double granularity = *GetTessellationGranularity();
        // chordTolerance is in scaled units here and the granularity in the body's, so this
        // repeats the raise made during preparation and brings it back to scaled units. With
        // tolerance 0.02, scale 2 and granularity 0.05, 0.01 is below 0.05 and the tolerance
        // becomes 10 x 0.05 x 2 = 1.
        if (scale != 0.0 && granularity > working.chordTolerance / scale)
            refinement.tolerance = 10.0 * granularity * scale;
        SetFaceRefinement(refinement);
        // Entry i is paired with face i, so both lists must follow the same face order; i is also
        // the number used in reports and given to the triangulator.
        for (std::uint32_t i = 0; i < count && i < faces.GetCount(); ++i) {
            KvTessData* face = data.GetEntry(int(i));
            if (!face)
                continue;
            // A face whose triangles and mesh would pass the import's memory is left out before it is triangulated.
            if (!FaceFitsImportBudget(CountFaceSamples(*face))) {
                // The entry is emptied rather than removed, so later entries keep the index of
                // their face.
                data.GetTessData()[int(i)] = KvHandle();
                SkipForMemory(*this, i);
                ++skipped;
                continue;
            }
            ++kept;
            (void)GetFaceTessellator().TriangulateFace(face, static_cast<KvFace*>(faces[int(i)])->GetSurface(), i);
        }
        // The refinement setting outlasts this call, so this body's tolerance must not stay in it.
        refinement.tolerance = 0.0;
        SetFaceRefinement(refinement);
    }
    // With every face left out for memory there is nothing to hand over.
    if (request->GetSettings().sendToCallback == 1 && (kept > 0 || skipped == 0))
        (void)GetCurrentTessellationRun().DeliverTessellation(this, &working);
    return 0;
}

// Any KvBody answers its scale here, while GetBoundingBox and tessellation accept only a
// KvBrepData.
double KvBrepModel::GetScale() const {
    const KvgCountedObjectWithType* body = m_body.Get();
    return body && body->IsKindOf(KvBody::kClassId) ? static_cast<const KvBody*>(body)->GetContextScale() : 1.0;
}

std::int32_t KvBrepModel::SetScale(const double* scale) {
    KvgCountedObjectWithType* body = m_body.Get();
    if (!body || !body->IsKindOf(KvBody::kClassId))
        return 200;
    return static_cast<KvBody*>(body)->SetContextScale(*scale);
}
