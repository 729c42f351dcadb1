/*
 * Builds, shares and tears down the graphics tables, coordinate systems, list of live model files
 * and helper services of the PRC model. The services are reached through function pointers copied
 * at construction, so a session can run against replacements. The current model file is stored as
 * an index into the list, so removing an entry or emptying the list has to renew or clear it.
 * GetStepSession owns the shared instance, which the reference at the end forces into being during
 * static initialisation.
 */
#include "KvKernel/step30/KvStepSession.h"

#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvSymbolFontName.h"
#include "KvKernel/step30/KvTessAlloc.h"
#include "KvKernel/step30/KvTriangulatorBuffers.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "fonts/KvFontManager.h"

// An empty object whose destruction frees the triangulator's persistent buffers.
class KvStepSession::TriangulatorToken {
public:
    explicit TriangulatorToken(void (*freeBuffers)()) : m_freeBuffers(freeBuffers) {}
    // Runs on the reset in the session's destructor, and also when a later construction step
    // throws.
    ~TriangulatorToken() { m_freeBuffers(); }
    TriangulatorToken(const TriangulatorToken&) = delete;
    TriangulatorToken& operator=(const TriangulatorToken&) = delete;

private:
    void (*m_freeBuffers)();
};

const KvSessionServices& KvSessionServices::Default() {
    // The entries are matched to the struct's fields by position, and several share one signature,
    // so a swapped pair would still compile and run the wrong service.
    static const KvSessionServices services = {
        &KvFontManager::Create,  &KvFontManager::Destroy,  &SetSymbolFontName,
        &CreateProjectionCaches, &DestroyProjectionCaches, &FreeTriangulatorBuffers,
    };
    return services;
}

KvStepSession::KvStepSession(bool withFonts, const KvSessionServices& services)
    : m_services(services), m_dashLengths(std::make_unique<KvStandardDashLengths>()),
      m_tessAlloc(std::make_unique<KvTessAlloc>()),
      m_triangulatorToken(std::make_unique<TriangulatorToken>(services.freeTriangulatorBuffers)),
      m_readParameters(std::make_unique<KvReadParameters>()), m_withFonts(withFonts) {
    // Line-pattern indices 0 to 9 are always valid.
    m_linePatterns.InitStandardLinePatterns(*m_dashLengths);
    if (m_withFonts) {
        m_services.createFontManager();
        m_services.setSymbolFontName(new KvString(u"OVK SYMBOLS"));
    }
    m_services.createProjectionCaches();
}

KvStepSession::~KvStepSession() {
    // These two calls run without testing m_withFonts, so the services have to accept them when no
    // font manager was created.
    m_services.setSymbolFontName(nullptr);
    m_services.destroyFontManager();
    // The owned objects are released by hand because members die only after this body, which would
    // put them behind the projection caches.
    m_readParameters.reset();
    m_tessAlloc.reset();
    m_triangulatorToken.reset();
    m_dashLengths.reset();
    m_services.destroyProjectionCaches();
    // Open CASCADE 7.6 offers no teardown of its memory manager; its allocations go with the process.
    // The tables go with the members, the line patterns first and the coordinate systems last.
}

int KvStepSession::SetCallbacks(const KvSessionCallbacks& table) {
    GetReportTable() = table;
    return 0;
}

void KvStepSession::Reset() {
    m_coordinateSystems.Clear();
    m_lineStyles.Clear();
    m_colors.Clear();
    m_materials.Clear();
    m_modelFiles.Clear();
    // A leftover index would make the next file appended at that position current without anyone
    // choosing it.
    m_currentModelFile = -1;
}

std::int32_t KvStepSession::FindOrAddCoordinateSystem(KvCoordinateSystem* system, double tolerance) {
    if (!system)
        return -1;
    const std::uint32_t count = m_coordinateSystems.GetCount();
    // The same object is looked for first, so it keeps its own index: with entries A and B that
    // are equal within the tolerance, B answers 1, where the equality pass alone would answer 0.
    for (std::uint32_t i = 0; i < count; ++i)
        if (m_coordinateSystems[static_cast<int>(i)].Get() == system)
            return static_cast<std::int32_t>(i);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto* entry = static_cast<const KvCoordinateSystem*>(m_coordinateSystems[static_cast<int>(i)].Get());
        if (KvCoordinateSystem::IsEqual(entry, system, tolerance))
            return static_cast<std::int32_t>(i);
    }
    return m_coordinateSystems.Append(KvHandle(system));
}

void KvStepSession::AddModelFile(KvModelFile* modelFile) {
    for (void* listed : m_modelFiles) {
        if (listed == modelFile)
            return;
    }
    m_modelFiles.Append(modelFile);
}

void KvStepSession::RemoveModelFile(KvModelFile* modelFile) {
    // The current file is remembered by pointer because a removal shifts indices: with A, B, C and
    // C current at 2, removing A puts C at 1, which the last call looks up again.
    KvModelFile* current = GetCurrentModelFile();
    if (current == modelFile)
        current = nullptr;
    // The list never keeps a model file that is gone, the current one included.
    for (std::uint32_t i = 0; i < m_modelFiles.GetCount(); ++i) {
        if (m_modelFiles[int(i)] == modelFile) {
            m_modelFiles.RemoveAt(int(i));
            break;
        }
    }
    SetCurrentModelFile(current);
}

KvModelFile* KvStepSession::GetCurrentModelFile() const {
    if (m_currentModelFile < 0 || static_cast<std::uint32_t>(m_currentModelFile) >= m_modelFiles.GetCount())
        return nullptr;
    return static_cast<KvModelFile*>(m_modelFiles[m_currentModelFile]);
}

void KvStepSession::SetCurrentModelFile(KvModelFile* modelFile) {
    m_currentModelFile = -1;
    if (!modelFile)
        return;
    for (std::uint32_t i = 0; i < m_modelFiles.GetCount(); ++i) {
        if (m_modelFiles[int(i)] == modelFile) {
            m_currentModelFile = static_cast<std::int32_t>(i);
            return;
        }
    }
}

double KvStepSession::GetCurrentModelGranularity() const {
    const KvModelFile* modelFile = GetCurrentModelFile();
    return modelFile ? modelFile->GetValueKey16() : 0.001;
}

double KvStepSession::GetCurrentModelFaceThickness() const {
    const KvModelFile* modelFile = GetCurrentModelFile();
    return modelFile ? modelFile->GetValueKey1() : 0.001;
}

KvStepSession& GetStepSession() {
    // Built by whichever call comes first, even one from another unit's static initialisation. The
    // constructor must not lead back here, since re-entering this initialisation is undefined.
    static KvStepSession session(true);
    return session;
}

KvTessAlloc* GetTessAlloc() {
    return GetStepSession().GetTessAlloc();
}

namespace {
// The session is built during the module's static initialisation, not at its first use.
[[maybe_unused]] KvStepSession& g_sessionAtLoad = GetStepSession();
} // namespace
