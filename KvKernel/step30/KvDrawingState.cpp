/*
 * Keeps the current matrix and colour as the last elements of two stacks. Pushing copies the top
 * matrix, applying changes only the top, and popping brings back the one below.
 */
#include "KvKernel/step30/KvDrawingState.h"

KvMatrix& KvDrawingState::Top() { return m_matrices[static_cast<int>(m_matrices.GetCount()) - 1]; }

const KvMatrix& KvDrawingState::Top() const { return m_matrices[static_cast<int>(m_matrices.GetCount()) - 1]; }

KvRgbBytes& KvDrawingState::TopColor() { return m_colors[static_cast<int>(m_colors.GetCount()) - 1]; }

const double* KvDrawingState::GetCurrentMatrix() const { return Top().GetData(); }

void KvDrawingState::ApplyMatrix(const KvMatrix& m) { Top().PreMultiply(m); }

void KvDrawingState::PushMatrix() {
    // Append may move the storage: copy the top first.
    const KvMatrix top = Top();
    m_matrices.Append(top);
}

void KvDrawingState::PopMatrix() {
    KV_STRONG_ASSERT(!m_matrices.IsEmpty());
    // The bottom matrix stays, so an extra pop still leaves Top() an element to work on.
    if (m_matrices.GetCount() > 1)
        m_matrices.RemoveAt(static_cast<int>(m_matrices.GetCount()) - 1);
}

const KvRgbBytes& KvDrawingState::GetCurrentColor() const {
    return m_colors[static_cast<int>(m_colors.GetCount()) - 1];
}

void KvDrawingState::SetCurrentColor(const KvRgbBytes& rgb) {
    TopColor() = rgb;
    // The explicit colour is kept apart from the stack, so it outlives later changes of the top
    // entry.
    m_hasExplicitColor = 1;
    m_explicitColor = rgb;
}

const KvgVector3d& KvDrawingState::TransformPoint(double x, double y, double z) {
    // The result lives in m_point, so the next call overwrites what an earlier returned reference
    // shows.
    TransformPointByMatrix(Top(), KvgVector3d{x, y, z}, m_point, true);
    return m_point;
}
