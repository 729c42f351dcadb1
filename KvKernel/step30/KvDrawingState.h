// The matrix and colour stacks that markup and view drawing carry.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvMatrix.h"

#include <cstdint>

// A drawing colour: red, green and blue bytes.
struct KvRgbBytes {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

class KvArrayOfMatrix : public KvgArray<KvMatrix> {
public:
    using KvgArray::KvgArray;
};

class KvArrayOfRgbColor : public KvgArray<KvRgbBytes> {
public:
    using KvgArray::KvgArray;
};

// The last element of each stack is the current one. The owner pushes a first matrix and a first colour before use;
// working on an empty stack throws KvStrongAssertFailed.
class KvDrawingState {
public:
    KvArrayOfMatrix& GetMatrixStack() { return m_matrices; }
    KvArrayOfRgbColor& GetColorStack() { return m_colors; }

    // The 16 doubles of the top matrix.
    const double* GetCurrentMatrix() const;
    // top = m x top.
    void ApplyMatrix(const KvMatrix& m);
    // Appends a copy of the top matrix.
    void PushMatrix();
    // Removes the top matrix unless it is the only one.
    void PopMatrix();

    const KvRgbBytes& GetCurrentColor() const;
    // The top colour becomes rgb and is remembered as the explicit colour.
    void SetCurrentColor(const KvRgbBytes& rgb);
    bool HasExplicitColor() const { return m_hasExplicitColor != 0; }
    const KvRgbBytes& GetExplicitColor() const { return m_explicitColor; }

    // The point (x, y, z) through the top matrix, translation included; kept as the state's point.
    const KvgVector3d& TransformPoint(double x, double y, double z);
    const KvgVector3d& GetPoint() const { return m_point; }

private:
    KvMatrix& Top();
    const KvMatrix& Top() const;
    KvRgbBytes& TopColor();

    KvArrayOfMatrix m_matrices;
    KvArrayOfRgbColor m_colors;
    KvgVector3d m_point;
    std::uint8_t m_hasExplicitColor = 0;
    KvRgbBytes m_explicitColor;
};
