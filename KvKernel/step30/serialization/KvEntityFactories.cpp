/*
 * Passes over entities in a stream by reading them into throwaway objects, driven by a static
 * table that pairs a numeric code with a family and a reading function. SkipEntityByType and
 * SkipKernelEntityByCode both go through SkipByRow, which looks the code up, checks its family and
 * runs the reader, while done tells the caller whether the code was known.
 * ReadKernelEntityBySchema tries two generic codes before that lookup and the schema's own
 * description after it. ReadEntityTypeId stands apart: it reads a type from the stream and answers
 * a kernel class id. Callers must test the returned bool first and done second.
 */
#include "KvKernel/step30/serialization/KvEntityFactories.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgMathRecordReaders.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCamera.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvDirection.h"
#include "KvKernel/step30/KvDirectionalLight.h"
#include "KvKernel/step30/KvDottingPattern.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvFaceTessData.h"
#include "KvKernel/step30/KvFilter.h"
#include "KvKernel/step30/KvHatchingPattern.h"
#include "KvKernel/step30/KvLinePattern.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvModellerAttribute.h"
#include "KvKernel/step30/KvMultipleVertex.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPicture.h"
#include "KvKernel/step30/KvPlane.h"
#include "KvKernel/step30/KvPoint.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvPolyWire.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvSet.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvSolidPattern.h"
#include "KvKernel/step30/KvSpotLight.h"
#include "KvKernel/step30/KvStep.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/KvTextureDefinition.h"
#include "KvKernel/step30/KvTextureTransformation.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/KvVPicturePattern.h"
#include "KvKernel/step30/KvView.h"
#include "KvKernel/step30/KvWireBody.h"
#include "KvKernel/step30/KvWireEdge.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"
#include "KvKernel/step30/serialization/KvProductOccurenceLinks.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"

#include <memory>

namespace {

constexpr KvEntityFamily kPrc = KvEntityFamily::kPrc;
constexpr KvEntityFamily kKernel = KvEntityFamily::kKernel;

// The rule: an empty object of the class, read by its read operation, released (never deleted while counted).
template <class T> [[nodiscard]] bool ReadAndRelease(KvDeserialization& reader) {
    // The handle holds a reference for the whole read, so references taken and dropped inside Read
    // cannot destroy the object halfway. It is given up on success and failure alike.
    KvHandleT<T> entity(new T);
    return entity->Read(reader);
}

// The base part of a topology item, read into a face, and that of a body, read into a B-rep body.
[[nodiscard]] bool ReadTopoItemHead(KvDeserialization& reader) {
    // Naming the base class turns virtual dispatch off. A plain Read call would run the face's own
    // read, as code 149 does, and go on into face data after the head.
    const KvHandleT<KvFace> face(new KvFace);
    return face->KvTopoItem::Read(reader);
}

[[nodiscard]] bool ReadBodyHead(KvDeserialization& reader) {
    // The same qualified call for code 152. The full read of this class belongs to code 154.
    const KvHandleT<KvBrepData> body(new KvBrepData);
    return body->KvBody::Read(reader);
}
// Works step for step like ReadAndRelease and serves codes 172, 175 and 176, so a change to how
// objects are held or dropped has to be made in both templates.
template <class T> [[nodiscard]] bool ReadAndReleaseTess(KvDeserialization& reader) {
    KvHandleT<T> entity(new T);
    return entity->Read(reader);
}

// The rows that read only the common head of an abstract type, into a temporary of a concrete class.
[[nodiscard]] bool ReadPRCBaseHead(KvDeserialization& reader) {
    // The line pattern only lends its base part. Its full read is the row of code 721, while code
    // 1 stops after KvPRCBase.
    KvHandleT<KvLinePattern> entity(new KvLinePattern);
    return entity->KvPRCBase::Read(reader);
}
[[nodiscard]] bool ReadGraphicsBaseHead(KvDeserialization& reader) {
    // The head read for code 2 is that of KvStep, so the point's own fields are not touched.
    KvHandleT<KvPoint> entity(new KvPoint);
    return entity->KvStep::Read(reader);
}
[[nodiscard]] bool ReadItemHead(KvDeserialization& reader) {
    // Code 231 stops after KvRepresentationItem; code 233 reads the same class in full.
    KvHandleT<KvCurve> entity(new KvCurve);
    return entity->KvRepresentationItem::Read(reader);
}
[[nodiscard]] bool ReadFillPatternHead(KvDeserialization& reader) {
    // Code 722 stops after KvPattern; code 723 reads the same class in full.
    KvHandleT<KvDottingPattern> entity(new KvDottingPattern);
    return entity->KvPattern::Read(reader);
}
[[nodiscard]] bool ReadFileStructureBaseHead(KvDeserialization& reader) {
    // Runs the same base read as code 1, but on a file structure, so a virtual call made inside it
    // answers for that class. Building the object also builds its five embedded sections, which go
    // away with it.
    KvHandleT<KvFileStructure> entity(new KvFileStructure);
    return entity->KvPRCBase::Read(reader);
}
[[nodiscard]] bool ReadTessellationHead(KvDeserialization& reader) {
    KvHandleT<Kv3DTessData> entity(new Kv3DTessData);
    return entity->KvBaseTessData::Read(reader);
}
[[nodiscard]] bool ReadFaceTessellation(KvDeserialization& reader) {
    // Held by a unique_ptr instead of a counted handle: the record is deleted on return whatever
    // Read answers, so no pointer to it may outlive this call.
    auto record = std::make_unique<KvFaceTessData>();
    return record->Read(reader);
}
[[nodiscard]] bool ReadAttributeHead(KvDeserialization& reader) {
    KvHandleT<KvModellerAttribute> entity(new KvModellerAttribute);
    // Unlike the head readers above, this call is not qualified, so the attribute's own read runs
    // and not just a base part.
    return entity->Read(reader);
}
// A reference on a PRC base, read into a key of its own; its target is not looked up.
[[nodiscard]] bool ReadReferenceRecord(KvDeserialization& reader) {
    KvReferenceKey key;
    return ReadReferenceOnBaseKey(reader, key);
}
// A markup's user data follows its content and is not read by its read operation: read here, so that the row ends
// where the next entity starts.
[[nodiscard]] bool ReadMarkupRecord(KvDeserialization& reader) {
    // After a failed read the stream position means nothing, so the user data is skipped only
    // behind a markup that was read whole.
    if (!ReadAndRelease<KvMarkup>(reader))
        return false;
    // A failure in the user data has set the status, and the next read fails there.
    (void)reader.SkipUserData();
    return true;
}
// An occurrence reads its links into the context's current slot: a slot of its own, the reader's restored after.
[[nodiscard]] bool ReadProductOccurence(KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    // Checked before anything is built, because without a context there is no slot to install the
    // links in.
    if (!context)
        return KV_READ_FAIL(reader);
    // Lives on this stack frame while the context points at it, so it has to be declared outside
    // the read and stay alive until the helpers are restored.
    KvProductOccurenceLinks links;
    KvCurrentHelpersSave save;
    context->SetCurrentOccurrenceLinks(&links, save);
    // The result is kept in a variable and not returned at once, so that the restore below also
    // runs after a failed read. Otherwise the context would go on pointing at links that no longer
    // exist.
    const bool read = ReadAndRelease<KvProductOccurence>(reader);
    context->RestoreCurrentHelpers(save);
    return read;
}
[[nodiscard]] bool ReadCartesianTransformation(KvDeserialization& reader) {
    KvHandleT<KvCartesianTransformation3d> entity(new KvCartesianTransformation3d);
    return entity->Read(reader);
}

// The kernel's geometry codes: the record after its code, built and dropped; a curve or surface takes no table
// position. A code whose class has no reader fails with status 1.
template <std::uint32_t Code, KvgGeometryKind Kind> [[nodiscard]] bool ReadKernelGeometry(KvDeserialization& reader) {
    // Code and Kind are template arguments because a table row stores a plain function pointer
    // that takes nothing but the reader. Each listed code therefore gets an instance of its own
    // with the number built in.
    const KvgGeometryReaderEntry* entry = FindGeometryReader(Kind, Code);
    if (!entry)
        return KV_READ_FAIL(reader);
    KvHandleT<KvgGeometry> object;
    return ReadGeometryRecord(reader, *entry, Kind, false, object);
}
// Fixes the kind, so that a row names only its code: row 12 calls ReadKernelCurve<12>, which looks
// up the reader for kind kCurve and code 12.
template <std::uint32_t Code> [[nodiscard]] bool ReadKernelCurve(KvDeserialization& reader) {
    return ReadKernelGeometry<Code, KvgGeometryKind::kCurve>(reader);
}
template <std::uint32_t Code> [[nodiscard]] bool ReadKernelSurface(KvDeserialization& reader) {
    return ReadKernelGeometry<Code, KvgGeometryKind::kSurface>(reader);
}
// No entry is looked up here, unlike for curves and surfaces: the code is handed on and
// ReadMathFunctionRecord deals with it.
template <std::uint32_t Code> [[nodiscard]] bool ReadKernelMathFunction(KvDeserialization& reader) {
    return ReadMathFunctionRecord(reader, Code);
}
// Code 920 alone leads here, so the code need not be a template argument. The local handle drops
// the law on return.
[[nodiscard]] bool ReadKernelLaw(KvDeserialization& reader) {
    KvgLawHandle law;
    return ReadLawRecord(reader, law, nullptr);
}

// Sorted by code.
const KvEntityFactoryRow kRows[] = {
    {1, kPrc, &ReadPRCBaseHead},
    {2, kPrc, &ReadGraphicsBaseHead},
    {3, kPrc, &ReadFileStructureBaseHead},
    // Curves.
    {12, kKernel, &ReadKernelCurve<12>},
    {13, kKernel, &ReadKernelCurve<13>},
    {14, kKernel, &ReadKernelCurve<14>},
    {15, kKernel, &ReadKernelCurve<15>},
    {16, kKernel, &ReadKernelCurve<16>},
    {17, kKernel, &ReadKernelCurve<17>},
    {18, kKernel, &ReadKernelCurve<18>},
    {19, kKernel, &ReadKernelCurve<19>},
    {20, kKernel, &ReadKernelCurve<20>},
    {21, kKernel, &ReadKernelCurve<21>},
    {22, kKernel, &ReadKernelCurve<22>},
    {23, kKernel, &ReadKernelCurve<23>},
    {24, kKernel, &ReadKernelCurve<24>},
    {25, kKernel, &ReadKernelCurve<25>},
    {26, kKernel, &ReadKernelCurve<26>},
    // Surfaces.
    {77, kKernel, &ReadKernelSurface<77>},
    {78, kKernel, &ReadKernelSurface<78>},
    {79, kKernel, &ReadKernelSurface<79>},
    {80, kKernel, &ReadKernelSurface<80>},
    {81, kKernel, &ReadKernelSurface<81>},
    {82, kKernel, &ReadKernelSurface<82>},
    {83, kKernel, &ReadKernelSurface<83>},
    {84, kKernel, &ReadKernelSurface<84>},
    {86, kKernel, &ReadKernelSurface<86>},
    {87, kKernel, &ReadKernelSurface<87>},
    {88, kKernel, &ReadKernelSurface<88>},
    {89, kKernel, &ReadKernelSurface<89>},
    {90, kKernel, &ReadKernelSurface<90>},
    {91, kKernel, &ReadKernelSurface<91>},
    {92, kKernel, &ReadKernelSurface<92>},
    {93, kKernel, &ReadKernelSurface<93>},
    // Topology: the topology context, the item head (into a face), vertices to bodies.
    {141, kPrc, &ReadAndRelease<KvTopoContext>},
    {142, kPrc, &ReadTopoItemHead},
    {143, kPrc, &ReadAndRelease<KvMultipleVertex>},
    {144, kPrc, &ReadAndRelease<KvUniqueVertex>},
    {145, kPrc, &ReadAndRelease<KvWireEdge>},
    {146, kPrc, &ReadAndRelease<KvEdge>},
    {147, kPrc, &ReadAndRelease<KvCoEdge>},
    {148, kPrc, &ReadAndRelease<KvLoop>},
    {149, kPrc, &ReadAndRelease<KvFace>},
    {150, kPrc, &ReadAndRelease<KvShell>},
    {151, kPrc, &ReadAndRelease<KvConnex>},
    {152, kPrc, &ReadBodyHead},
    {153, kPrc, &ReadAndRelease<KvSingleWireBody>},
    {154, kPrc, &ReadAndRelease<KvBrepData>},
    {157, kPrc, &ReadAndRelease<KvWireBody>},
    // Tessellation.
    {171, kPrc, &ReadTessellationHead},
    {172, kPrc, &ReadAndReleaseTess<Kv3DTessData>},
    {174, kPrc, &ReadFaceTessellation},
    {175, kPrc, &ReadAndReleaseTess<Kv3DWireTessData>},
    {176, kPrc, &ReadAndReleaseTess<KvMarkupTessData>},
    // Attributes, transformations and references.
    {201, kPrc, &ReadAttributeHead},
    {202, kPrc, &ReadCartesianTransformation},
    {203, kPrc, &ReadAndRelease<KvStepEntityReference>},
    {204, kPrc, &ReadAndRelease<KvMarkupLinkedItem>},
    {205, kPrc, &ReadReferenceRecord},
    {206, kPrc, &ReadAndRelease<KvReferenceOnTopoItem>},
    // Representation items: the head (into a curve item), then 232 to 240.
    {231, kPrc, &ReadItemHead},
    {232, kPrc, &ReadAndRelease<KvBrepModel>},
    {233, kPrc, &ReadAndRelease<KvCurve>},
    {234, kPrc, &ReadAndRelease<KvDirection>},
    {235, kPrc, &ReadAndRelease<KvPlane>},
    {236, kPrc, &ReadAndRelease<KvPointSet>},
    {237, kPrc, &ReadAndRelease<KvPolyBrepModel>},
    {238, kPrc, &ReadAndRelease<KvPolyWire>},
    {239, kPrc, &ReadAndRelease<KvSet>},
    {240, kPrc, &ReadAndRelease<KvCoordinateSystem>},
    // The model file, the file structure and its sections (made without a file structure).
    {301, kPrc, &ReadAndRelease<KvModelFile>},
    {302, kPrc, &ReadAndRelease<KvFileStructure>},
    {303, kPrc, &ReadAndRelease<KvFileStructureGlobals>},
    {304, kPrc, &ReadAndRelease<KvFileStructureTree>},
    {305, kPrc, &ReadAndRelease<KvFileStructureTessellation>},
    {306, kPrc, &ReadAndRelease<KvFileStructureGeometry>},
    {307, kPrc, &ReadAndRelease<KvFileStructureExtraGeometry>},
    // The product tree and filters.
    {310, kPrc, &ReadProductOccurence},
    {311, kPrc, &ReadAndRelease<KvPartDefinition>},
    {320, kPrc, &ReadAndRelease<KvFilter>},
    // Views, markups, leaders, annotations and reference frames.
    {501, kPrc, &ReadAndRelease<KvView>},
    {502, kPrc, &ReadMarkupRecord},
    {503, kPrc, &ReadAndRelease<KvMarkupLeader>},
    {504, kPrc, &ReadAndRelease<KvAnnotationItem>},
    {505, kPrc, &ReadAndRelease<KvAnnotationSet>},
    {506, kPrc, &ReadAndRelease<KvReferenceFrame>},
    // Graphics.
    {701, kPrc, &ReadAndRelease<KvCategory1LineStyle>},
    {702, kPrc, &ReadAndRelease<KvMaterialGeneric>},
    {703, kPrc, &ReadAndRelease<KvPicture>},
    {711, kPrc, &ReadAndRelease<KvTextureApplication>},
    {712, kPrc, &ReadAndRelease<KvTextureDefinition>},
    {713, kPrc, &ReadAndRelease<KvTextureTransformation>},
    {721, kPrc, &ReadAndRelease<KvLinePattern>},
    {722, kPrc, &ReadFillPatternHead},
    {723, kPrc, &ReadAndRelease<KvDottingPattern>},
    {724, kPrc, &ReadAndRelease<KvHatchingPattern>},
    {725, kPrc, &ReadAndRelease<KvSolidPattern>},
    {726, kPrc, &ReadAndRelease<KvVPicturePattern>},
    {731, kPrc, &ReadAndRelease<KvLight>},
    {732, kPrc, &ReadAndRelease<KvPointLight>},
    {733, kPrc, &ReadAndRelease<KvDirectionalLight>},
    {734, kPrc, &ReadAndRelease<KvSpotLight>},
    {741, kPrc, &ReadAndRelease<KvSceneDisplayParameters>},
    {742, kPrc, &ReadAndRelease<KvCamera>},
    // Math functions and laws.
    {901, kKernel, &ReadKernelMathFunction<901>},
    {902, kKernel, &ReadKernelMathFunction<902>},
    {903, kKernel, &ReadKernelMathFunction<903>},
    {904, kKernel, &ReadKernelMathFunction<904>},
    {905, kKernel, &ReadKernelMathFunction<905>},
    {906, kKernel, &ReadKernelMathFunction<906>},
    {910, kKernel, &ReadKernelMathFunction<910>},
    {911, kKernel, &ReadKernelMathFunction<911>},
    {912, kKernel, &ReadKernelMathFunction<912>},
    {920, kKernel, &ReadKernelLaw},
};

// Has three outcomes: true with done false means nothing was read, true with done true means the
// entity was consumed, and false means a listed entity could not be read. Only the first lets the
// caller try another way of reading the same data.
[[nodiscard]] bool SkipByRow(KvDeserialization& reader, std::uint32_t code, KvEntityFamily family, bool& done) {
    done = false;
    const KvEntityFactoryRow* row = FindEntityFactoryRow(code);
    // Both families share one table, so a code found under the wrong family counts as unknown and
    // the stream stays where it is.
    if (!row || row->family != family)
        return true;
    // Set before the read, so done is true after a failure as well and is no sign of success.
    done = true;
    // The null test must come first, since a row may list a code without a reader. Such a row
    // fails just like a reader that answers false.
    if (!row->read || !row->read(reader))
        return KV_READ_FAIL(reader);
    return true;
}

// PRC type to kernel class id, for files of version 6300 and later.
struct TypeIdRow {
    std::uint32_t type;
    // Must not be 0, which ReadEntityTypeId uses to mean that no row matched.
    std::uint32_t classId;
};
// A type absent from this list makes ReadEntityTypeId fail even if kRows can read it: 302 has a
// reader there but no class id here.
const TypeIdRow kTypeIds[] = {
    {172, 1000228}, {175, 1000229}, {176, 1000230}, {202, 1000061}, {203, 1000903},
    {204, 1000603}, {301, 1000047}, {310, 1000901}, {311, 1000902}, {501, 1000079},
    {502, 1000601}, {503, 1000618}, {504, 1000701}, {505, 1000702}, {506, 1000711},
};

} // namespace

// Scans from the start and does not rely on the sort order. The first match wins, so a code listed
// twice would hide its second row, even one of the other family. The answer points into the static
// table and needs no release.
const KvEntityFactoryRow* FindEntityFactoryRow(std::uint32_t code) {
    for (const KvEntityFactoryRow& row : kRows) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

[[nodiscard]] bool SkipEntityByType(KvDeserialization& reader, std::uint32_t type, bool& done) {
    return SkipByRow(reader, type, kPrc, done);
}

// Type 310 passed here finds a PRC row, so the answer is true with done false and nothing is read.
[[nodiscard]] bool SkipKernelEntityByCode(KvDeserialization& reader, std::uint32_t code, bool& done) {
    return SkipByRow(reader, code, kKernel, done);
}

[[nodiscard]] bool ReadKernelEntityBySchema(KvDeserialization* reader, std::uint32_t code, std::uint64_t& value) {
    // The mask is built in 64 bits so that the upper 56 bits of the value survive: 0x12FF becomes
    // 0x1200, and 0x1201 after a generic curve of dimension 3.
    value &= ~std::uint64_t(0xFF);
    if (!reader)
        return false;
    // Codes 10 and 75 have no row in kRows, so without these two branches they would fall through
    // to the schema extension.
    if (code == 10) {
        std::uint32_t dimension = 0;
        if (!ReadGenericCurveForSchema(*reader, dimension))
            return false;
        // The byte was cleared above, so setting one bit makes it exactly 1. Any other dimension
        // still succeeds and leaves 0.
        if (dimension == 3)
            value |= 1;
        return true;
    }
    // A surface head reports no dimension, so the byte stays 0.
    if (code == 75)
        return ReadGenericSurfaceForSchema(*reader);
    bool done = false;
    // False means here that a listed entity failed to read. An unlisted code comes back as true
    // and is told apart by done.
    if (!SkipKernelEntityByCode(*reader, code, done))
        return false;
    if (done)
        return true;
    // Reached only while the stream is still at the start of the entity. Trying it after done
    // became true would consume data of whatever follows. PRC codes such as 310 also end up here,
    // because the kernel lookup rejects their family.
    if (!reader->ReadSchemaExtension(code))
        return KV_READ_FAIL(*reader);
    return true;
}

bool KvDeserialization::ReadEntityTypeId(std::uint32_t& classId, std::uint32_t expected) {
    // Newer files store a short type code that has to be translated, older ones are read through
    // ReadTypeIdentifier straight into classId. Type 310, for example, becomes 1000901, so both
    // branches end with the same kind of number for the check below.
    if (GetVersion() >= kVersionTypeCodes) {
        std::uint32_t type = 0;
        if (!ReadUnsignedInteger(type))
            return KV_READ_FAIL(*this);
        // Cleared first, because a value left over from the caller would otherwise hide that no
        // row matched.
        classId = 0;
        for (const TypeIdRow& row : kTypeIds) {
            if (row.type == type)
                classId = row.classId;
        }
        if (classId == 0)
            return KV_READ_FAIL(*this);
    } else if (!ReadTypeIdentifier(classId)) {
        return KV_READ_FAIL(*this);
    }
    // An expected value of 0 accepts whatever type was read. On a mismatch classId keeps the type
    // found, and the stream has already moved past it.
    if (expected != 0 && classId != expected) {
        // A type other than the one the caller reads: reported, the status word left as it is.
        return KV_READ_FAIL(*this, kKvReadStatusKept);
    }
    return true;
}
