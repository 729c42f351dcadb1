/*
 * Multiplies, solves and inverts through the Open CASCADE math classes, catching what they raise
 * and answering with a status or a fallback vector. InvertMatrix4 copies its array into a library
 * matrix, hands that to InvertMatrix and copies the inverse back after success.
 */
#include "KvKernel/KvKGeom/KvgLinearSolve.h"

#include <math_Gauss.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

math_Vector MultiplyMatrixVector(const math_Matrix& matrix, const math_Vector& vector) {
    math_Vector result(vector);
    try {
        result.Multiply(matrix, vector);
    } catch (...) {
    }
    return result;
}

KvStatus SolveLinearSystemGauss(const math_Matrix& a, const math_Vector& b, math_Vector& x) {
    try {
        math_Gauss gauss(a, 1e-20);
        if (!gauss.IsDone())
            return kKvSevere;
        gauss.Solve(b, x);
        return kKvOk;
    } catch (...) {
        return kKvException;
    }
}

KvStatus InvertMatrix(math_Matrix& matrix) {
    try {
        matrix.Invert();
        return kKvOk;
    } catch (...) {
        return kKvException;
    }
}

KvStatus InvertMatrix4(double matrix[16]) {
    math_Matrix m(1, 4, 1, 4, 0.0);
    // The library matrix is indexed from 1, so array entry 6 (row 1, column 2 counted from 0) goes
    // to m(2, 3).
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m(1 + i, 1 + j) = matrix[4 * i + j];
    const KvStatus status = InvertMatrix(m);
    if (status != kKvOk)
        return status;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            matrix[4 * i + j] = m(1 + i, 1 + j);
    return kKvOk;
}
