// The process-wide session of the PRC model: the merged graphics tables, the coordinate systems of the items, the
// live model files and the kernel services built and torn down with it.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvMaterials.h"
#include "KvKernel/step30/KvPatterns.h"
#include "KvKernel/step30/KvPictures.h"
#include "KvKernel/step30/KvRgbColors.h"
#include "KvKernel/step30/KvStep.h"
#include "KvKernel/step30/KvTextureDefinitions.h"

#include <cstdint>
#include <memory>

class KvCoordinateSystem;
class KvModelFile;
class KvReadParameters;
class KvString;
class KvTessAlloc;
struct KvSessionCallbacks;

// The services of other subsystems that the session builds and tears down with itself. The one session uses the
// real ones; a test session can record the calls instead.
struct KvSessionServices {
    void (*createFontManager)();
    void (*destroyFontManager)();
    void (*setSymbolFontName)(KvString* name); // takes the holder over; null clears the name
    void (*createProjectionCaches)();
    void (*destroyProjectionCaches)();
    void (*freeTriangulatorBuffers)();

    static const KvSessionServices& Default();
};

class KvStepSession : public KvStep {
public:
    // Builds the tables, the standard dash lengths, the tessellator's scratch arrays, the triangulator token, the
    // read parameters and the standard line patterns; with fonts the font manager and the symbol font
    // "OVK SYMBOLS"; then the projection caches. A step that throws destroys what the session built so far, in
    // reverse order.
    explicit KvStepSession(bool withFonts, const KvSessionServices& services = KvSessionServices::Default());
    // Clears the symbol font and destroys the font manager, then the read parameters, the scratch arrays, the
    // triangulator token (freeing the triangulator's buffers) and the dash lengths, then the projection caches,
    // then the tables in reverse order.
    ~KvStepSession() override;
    KvStepSession(const KvStepSession&) = delete;
    KvStepSession& operator=(const KvStepSession&) = delete;

    // Copies the 14 entries into the kernel's report table; the session is not touched. 0.
    static int SetCallbacks(const KvSessionCallbacks& table);

    // Empties the coordinate systems, line styles, colours, materials and model files (none current); pictures,
    // texture definitions, fill patterns and line patterns keep everything.
    void Reset();

    // Appends the model file unless it is listed.
    void AddModelFile(KvModelFile* modelFile);
    // Removes the first listing of the model file; the current model file stays current at its new position, and
    // removing the current one leaves none.
    void RemoveModelFile(KvModelFile* modelFile);
    // The model file at the current index; null when none.
    KvModelFile* GetCurrentModelFile() const;
    // The model file's position in the list becomes current; -1 when it is null or not listed.
    void SetCurrentModelFile(KvModelFile* modelFile);
    std::int32_t GetCurrentModelFileIndex() const { return m_currentModelFile; }
    // The current model file's granularity (key 16) and smallest face thickness (key 1); 0.001 without one.
    double GetCurrentModelGranularity() const;
    double GetCurrentModelFaceThickness() const;
    const KvgArrayOfPointer& GetModelFiles() const { return m_modelFiles; }

    KvgArrayOfHandle& GetCoordinateSystems() { return m_coordinateSystems; }
    // -1 for null; the index of the same object when listed, else of the first entry equal within the tolerance
    // (KvCoordinateSystem::IsEqual), else the object is appended (counted) and its new index answered.
    std::int32_t FindOrAddCoordinateSystem(KvCoordinateSystem* system, double tolerance);
    KvRgbColors& GetColors() { return m_colors; }
    KvMaterials& GetMaterials() { return m_materials; }
    KvPictures& GetPictures() { return m_pictures; }
    KvTextureDefinitions& GetTextureDefinitions() { return m_textureDefinitions; }
    KvCategory1LineStyles& GetLineStyles() { return m_lineStyles; }
    KvPatterns& GetPatterns() { return m_patterns; }
    KvLinePatternTable& GetLinePatterns() { return m_linePatterns; }

    const KvStandardDashLengths& GetStandardDashLengths() const { return *m_dashLengths; }
    KvTessAlloc* GetTessAlloc() const { return m_tessAlloc.get(); }
    KvReadParameters* GetReadParameters() const { return m_readParameters.get(); }

private:
    class TriangulatorToken;

    KvSessionServices m_services;
    KvgArrayOfHandle m_coordinateSystems;
    KvgArrayOfPointer m_modelFiles; // not owned
    std::int32_t m_currentModelFile = -1;
    KvRgbColors m_colors;
    KvMaterials m_materials;
    KvPictures m_pictures;
    KvTextureDefinitions m_textureDefinitions;
    KvCategory1LineStyles m_lineStyles;
    KvPatterns m_patterns;
    KvLinePatternTable m_linePatterns;
    // The process-wide objects, built in this order after the tables and destroyed before them.
    std::unique_ptr<KvStandardDashLengths> m_dashLengths;
    std::unique_ptr<KvTessAlloc> m_tessAlloc;
    std::unique_ptr<TriangulatorToken> m_triangulatorToken;
    std::unique_ptr<KvReadParameters> m_readParameters;
    bool m_withFonts;
};

// The one session, built at module load and destroyed at unload.
KvStepSession& GetStepSession();
