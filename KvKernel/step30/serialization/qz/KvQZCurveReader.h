// The decoder of a compressed single-wire body: its tolerance and its one curve record.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"

class KvQZDeserialization;
class KvSingleWireBody;

class KvQZCurveReader : public KvMemoryManageableObject {
public:
    KvQZCurveReader(KvSingleWireBody* body, KvQZDeserialization& qz) noexcept : m_body(body), m_qz(qz) {}
    ~KvQZCurveReader() override;

    // Tolerance (below format 6300 a count times the model file's key-16 value), the three tolerance values, the
    // curve record, then a wire edge holding the curve for the body, whose topology context is marked compressed.
    // The curve records are released either way. true or false.
    [[nodiscard]] bool Read();

private:
    KvSingleWireBody* m_body;
    KvQZDeserialization& m_qz;
};
