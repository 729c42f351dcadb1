// The reading record of one topology context: the tables of the items, surfaces and curves its records share.
#pragma once

#include "KvKernel/step30/serialization/KvSharedGeometryTable.h"

// Filled while the context's records are read: later fields of the same context name a shared curve or surface
// by its 1-based position.
class KvContextSerialData {
public:
    KvContextSerialData() = default;
    KvContextSerialData(const KvContextSerialData&) = delete;
    KvContextSerialData& operator=(const KvContextSerialData&) = delete;

    KvSharedGeometryTable& GetSurfaceTable() { return m_surfaces; }
    KvSharedGeometryTable& GetCurveTable() { return m_curves; }
    // Releases what the tables hold once the context's records are read.
    void ClearTables() {
        m_surfaces.Clear();
        m_curves.Clear();
    }

private:
    KvSharedGeometryTable m_surfaces;
    KvSharedGeometryTable m_curves;
};
