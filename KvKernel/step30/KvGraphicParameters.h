// The settings and results of a tessellation run.
#pragma once

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvArrayOfTessData.h"

#include <cstdint>

class KvGraphicParameters : public KvMemoryManageableObject {
public:
    // Size ratio 600, an empty box, chord tolerance 0 (derived), tolerances 40, 10 and 0.5, mode bits 1 and a new
    // empty tessellation-data array.
    KvGraphicParameters();
    // Every value copied, the three handles shared.
    KvGraphicParameters(const KvGraphicParameters& other);
    // Every value copied and the three handles re-pointed; assigning an object to itself changes nothing.
    KvGraphicParameters& operator=(const KvGraphicParameters& other);
    ~KvGraphicParameters() override;

    double sizeRatio = 600.0;
    KvBoundingBox box;
    double chordTolerance = 0.0;
    double tolerance2 = 40.0;
    double tolerance3 = 10.0;
    double tolerance4 = 0.5;
    std::uint32_t resultCounter = 0;
    std::uint32_t modeBits = 1;
    std::uint8_t faceFlag1 = 0;
    std::uint8_t faceFlag2 = 0;

    KvgCountedObject* GetResult() const { return m_result.Get(); }
    void SetResult(KvgCountedObject* result) { m_result.Assign(result); }
    KvArrayOfTessData* GetTessData() const { return m_tessData.Get(); }
    void SetTessData(KvArrayOfTessData* data) { m_tessData.Assign(data); }
    KvgCountedObject* GetEdgeMap() const { return m_edgeMap.Get(); }
    void SetEdgeMap(KvgCountedObject* map) { m_edgeMap.Assign(map); }

private:
    KvHandle m_result;
    KvHandleT<KvArrayOfTessData> m_tessData;
    KvHandle m_edgeMap;
};
