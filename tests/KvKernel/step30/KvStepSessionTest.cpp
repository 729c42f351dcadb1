/*
 * Checks the life of a session: what it builds and tears down, in which order, and which of its
 * tables outlive a reset. The session reaches its font manager, projection caches and triangulator
 * through a set of service functions, which Recorder replaces with ones that log their calls and
 * can throw on request. Most of the tests use their own session with these services, while others
 * read the process-wide one or its report table. The model file tests cover the list of files and
 * the index of the current one.
 */
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvSymbolFontName.h"
#include "KvKernel/step30/KvTessAlloc.h"
#include "fonts/KvFontManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A std::u16string must not be built from a null pointer, so null becomes a visible text and the
// comparison fails with a readable message.
std::u16string Text(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

// Records the calls of a test session into its services; a named call can be made to throw.
struct Recorder {
    // The log and the name to throw on are static because the service functions capture nothing
    // and need a place they can reach without an object.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static std::string& Throwing() {
        static std::string name;
        return name;
    }
    static void Record(const std::string& call) {
        // The call is logged before the throw, so a failing step still appears at the end of the
        // list. An empty name matches no call, which is the normal state.
        Calls().push_back(call);
        if (call == Throwing())
            throw std::runtime_error(call);
    }
    static KvSessionServices Services() {
        // Both statics are reset here, so a test must set Throwing after it has fetched the
        // services; a name set earlier would be lost.
        Calls().clear();
        Throwing().clear();
        return {
            [] { Record("create font manager"); },
            [] { Record("destroy font manager"); },
            [](KvString* name) {
                char text[64] = "";
                // Null means the symbol font is being cleared. This is noted before the delete,
                // and the text is copied out first as well, because the service takes ownership of
                // the name and frees it.
                const bool cleared = !name;
                if (name)
                    name->ToUtf8Buffer(text, sizeof text);
                delete name;
                Record(cleared ? "symbol font cleared" : "symbol font " + std::string(text));
            },
            [] { Record("create projection caches"); },
            [] { Record("destroy projection caches"); },
            [] { Record("free triangulator buffers"); },
        };
    }
};

using Calls = std::vector<std::string>;

// Serves only as a recognisable address for the report table test, which compares the pointer
// without calling it.
int CountingWarning(const char16_t*, const char16_t*, ...) {
    return 7;
}

TEST(KvStepSessionTest, ConstructionAndTeardownOrders) {
    {
        KvStepSession session(true, Recorder::Services());
        EXPECT_EQ(Recorder::Calls(),
                  (Calls{"create font manager", "symbol font OVK SYMBOLS", "create projection caches"}));
        EXPECT_NE(session.GetTessAlloc(), nullptr);
        EXPECT_NE(session.GetReadParameters(), nullptr);
        EXPECT_EQ(session.GetLinePatterns().GetCount(), 10u);
        // The construction calls are dropped while the session is still alive, so after the block
        // the log holds only the teardown.
        Recorder::Calls().clear();
    }
    // Teardown is not the exact reverse of construction: the font manager goes before the
    // projection caches although it was created first.
    EXPECT_EQ(Recorder::Calls(), (Calls{"symbol font cleared", "destroy font manager", "free triangulator buffers",
                                        "destroy projection caches"}));

    {
        KvStepSession session(false, Recorder::Services());
        EXPECT_EQ(Recorder::Calls(), (Calls{"create projection caches"})) << "no fonts";
    }
}

TEST(KvStepSessionTest, ThrowingStepDestroysWhatWasBuilt) {
    // Each case names the step that throws and the full log expected. If the font manager fails,
    // neither the symbol font nor the caches are attempted, but the triangulator buffers are still
    // freed.
    struct Case {
        const char* throwing;
        Calls calls;
    } cases[] = {
        {"create font manager", {"create font manager", "free triangulator buffers"}},
        {"create projection caches",
         {"create font manager", "symbol font OVK SYMBOLS", "create projection caches", "free triangulator buffers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throwing);
        const KvSessionServices services = Recorder::Services();
        Recorder::Throwing() = c.throwing;
        // A constructor that throws leaves no object to destroy, so the session's own destructor
        // does not run. Only the members already built are cleaned up, which is why no destroy
        // call is expected.
        EXPECT_THROW(KvStepSession(true, services), std::runtime_error);
        // The session's own objects went in reverse order (the triangulator token among them); the font manager
        // and the caches, which are the other subsystems', are not undone.
        EXPECT_EQ(Recorder::Calls(), c.calls);
    }
}

TEST(KvStepSessionTest, TheOneSessionBuiltItsServices) {
    // This session runs with the real services, so the results are read from the font manager, the
    // caches and the allocator themselves.
    KvStepSession& session = GetStepSession();
    EXPECT_EQ(&session, &GetStepSession());
    EXPECT_EQ(session.GetClassId(), 1000041u);
    ASSERT_NE(GetSymbolFontName(), nullptr);
    EXPECT_EQ(Text(GetSymbolFontName()->GetText()), u"OVK SYMBOLS");
    ASSERT_NE(KvFontManager::GetInstance(), nullptr);
    EXPECT_EQ(Text(KvFontManager::GetInstance()->GetSymbolFontName().GetText()), u"OVK SYMBOLS");
    EXPECT_EQ(GetCurveProjectionCacheSize(), 100u);
    EXPECT_EQ(GetSurfaceProjectionCacheSize(), 100u);
    ASSERT_EQ(GetTessAlloc(), session.GetTessAlloc());
    // Index 10 is the last valid array and 11 is rejected by an assertion.
    GetTessAlloc()->GetArray(10).Append(1);
    EXPECT_THROW(GetTessAlloc()->GetArray(11), KvStrongAssertFailed);
}

TEST(KvStepSessionTest, SetCallbacksCopiesTheReportTable) {
    // The report table is shared by the whole process, so it is saved here and put back at the
    // end. The checks between are EXPECT, which carry on after a failure and let the restore run.
    const KvSessionCallbacks saved = GetReportTable();
    KvSessionCallbacks table = MakeKernelReportCallbacks();
    // One entry is changed so that the copy can be told apart from the table that was there
    // before.
    table.printWarning = &CountingWarning;
    EXPECT_EQ(KvStepSession::SetCallbacks(table), 0);
    EXPECT_EQ(GetReportTable().printWarning, table.printWarning);
    EXPECT_EQ(GetReportTable().abortFlag, table.abortFlag);
    GetReportTable() = saved;
}

TEST(KvStepSessionTest, ModelFileList) {
    KvStepSession session(false, Recorder::Services());
    // The session is declared before the model files, so they are destroyed first and the session
    // outlives them.
    KvModelFile a, b, c, never;
    // The second &b must not create a second entry, leaving a, b and c at 0, 1 and 2.
    for (KvModelFile* m : {&a, &b, &c, &b})
        session.AddModelFile(m);
    ASSERT_EQ(session.GetModelFiles().GetCount(), 3u) << "listed once";
    EXPECT_EQ(session.GetCurrentModelFile(), nullptr);

    session.SetCurrentModelFile(&c);
    EXPECT_EQ(session.GetCurrentModelFileIndex(), 2);
    // Removing index 0 shifts c from 2 to 1. If the stored index were left alone, it would point
    // past the end of the list.
    session.RemoveModelFile(&a);
    EXPECT_EQ(session.GetCurrentModelFile(), &c) << "another removed: the current one moves down";
    EXPECT_EQ(session.GetCurrentModelFileIndex(), 1);
    session.RemoveModelFile(&c);
    EXPECT_EQ(session.GetCurrentModelFile(), nullptr) << "the current one removed";
    EXPECT_EQ(session.GetCurrentModelFileIndex(), -1);
    EXPECT_EQ(session.GetModelFiles().GetCount(), 1u) << "a model file that is gone is not listed";

    EXPECT_EQ(session.GetCurrentModelGranularity(), 0.001) << "no current model file";
    EXPECT_EQ(session.GetCurrentModelFaceThickness(), 0.001);
    // The 0.25 comes back as the face thickness and the 0.5 as the granularity. Both differ from
    // the fallback of 0.001 used when no model file is current.
    b.SetModelInformation(nullptr, KvString(u"b"), 0.25, 1e-6, 1.0, 1.0, 0.5, 10000.0, 3);
    session.SetCurrentModelFile(&b);
    EXPECT_EQ(session.GetCurrentModelGranularity(), 0.5);
    EXPECT_EQ(session.GetCurrentModelFaceThickness(), 0.25);
    // An unlisted file does not leave b in place: it clears the current model file.
    session.SetCurrentModelFile(&never);
    EXPECT_EQ(session.GetCurrentModelFile(), nullptr) << "never added";
    session.SetCurrentModelFile(&b);
    session.SetCurrentModelFile(nullptr);
    EXPECT_EQ(session.GetCurrentModelFileIndex(), -1);
}

TEST(KvStepSessionTest, ResetEmptiesThePerImportTablesOnly) {
    KvStepSession session(false, Recorder::Services());
    const KvUniqueId id{{0, 0, 0, 3}};
    KvModelFile model;
    session.AddModelFile(&model);
    session.SetCurrentModelFile(&model);
    // The table holds untyped handles, so any object will do to make it non-empty.
    session.GetCoordinateSystems().Append(KvHandle(new KvMaterialGeneric()));
    session.GetColors().FindOrAddColor({1, 1, 1});
    KvHandleT<KvMaterial> material(new KvMaterialGeneric(0, 0, 0, 0, 1, 1, 1, 1, 1));
    session.GetMaterials().FindOrAddMaterial(material.Get(), 0, &id);
    KvCategory1LineStyle style;
    session.GetLineStyles().FindOrAdd(style, &id);
    KvHandleT<KvPicture> picture(new KvPicture());
    picture->SetName(u"Logo");
    // Passing an id records an origin for the entry, which is checked after the reset. The pattern
    // below is added with a null id.
    ASSERT_EQ(session.GetPictures().FindOrAdd(picture.Get(), &id), 0);
    KvHandleT<KvTextureDefinition> definition(new KvTextureDefinition());
    ASSERT_EQ(session.GetTextureDefinitions().FindOrAdd(definition.Get(), &id), 0);
    KvHandleT<KvPattern> pattern(new KvPattern());
    ASSERT_EQ(session.GetPatterns().FindOrAdd(pattern.Get(), nullptr), 0);
    // The temporary vector lives until the end of this statement, long enough for the array to
    // read its one value.
    KvLinePattern dashes(KvgArrayOfFloat(1, std::vector<float>{3.0f}.data()), 0, 0);
    // The ten patterns present from the start occupy 0 to 9, so the first added one gets index 10.
    ASSERT_EQ(session.GetLinePatterns().FindOrAdd(dashes, &id), 10u);

    session.Reset();
    EXPECT_EQ(session.GetCoordinateSystems().GetCount(), 0u);
    EXPECT_EQ(session.GetColors().GetFloatCount(), 0u);
    EXPECT_EQ(session.GetMaterials().GetCount(), 0u);
    EXPECT_EQ(material->GetReferenceCount(), 1u) << "the session's copy released, the caller's kept";
    EXPECT_EQ(session.GetLineStyles().GetCount(), 0u);
    EXPECT_EQ(session.GetModelFiles().GetCount(), 0u);
    EXPECT_EQ(session.GetCurrentModelFile(), nullptr);

    ASSERT_EQ(session.GetPictures().GetCount(), 1u);
    ASSERT_EQ(session.GetPictures().GetOrigins(0).GetCount(), 1u);
    EXPECT_EQ(Text(session.GetPictures().GetOrigins(0).GetAt(0).GetName()), u"Logo");
    // This picture has no name, yet it matches the stored one named Logo, so the name plays no
    // part in the lookup.
    KvHandleT<KvPicture> samePicture(new KvPicture());
    EXPECT_EQ(session.GetPictures().FindOrAdd(samePicture.Get(), nullptr), 0) << "the index still names it";
    EXPECT_EQ(session.GetTextureDefinitions().GetCount(), 1u);
    EXPECT_EQ(session.GetTextureDefinitions().GetOrigins(0).GetCount(), 1u);
    EXPECT_EQ(session.GetPatterns().GetAt(0), pattern.Get());
    ASSERT_EQ(session.GetLinePatterns().GetCount(), 11u);
    EXPECT_EQ(session.GetLinePatterns().GetOrigins(10).GetCount(), 1u);
    // Finding the same index again shows that the added pattern survived the reset and was not
    // entered twice.
    EXPECT_EQ(session.GetLinePatterns().FindOrAdd(dashes, nullptr), 10u);
    EXPECT_EQ(session.GetLinePatterns().GetAt(5).GetLengths().GetCount(), 2u) << "the standard patterns stay";
}

} // namespace
