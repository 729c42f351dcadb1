// Guarded wrappers around the Open CASCADE matrix classes: a raise inside becomes status 301.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

class math_Matrix;
class math_Vector;

// matrix x vector; the vector itself when the library raised (mismatched sizes).
math_Vector MultiplyMatrixVector(const math_Matrix& matrix, const math_Vector& vector);

// Solves a x = b by Gauss elimination with pivot tolerance 1e-20; 0, -1 when a pivot falls below the
// tolerance, 301 when the library raised.
KvStatus SolveLinearSystemGauss(const math_Matrix& a, const math_Vector& b, math_Vector& x);

// Inverts the matrix in place; 0, or 301 when the library raised (a singular or non-square matrix).
KvStatus InvertMatrix(math_Matrix& matrix);

// The same inversion for a 4x4 matrix held as 16 doubles, row after row, for callers that do not see the library;
// 0, or 301 when the library raised (a singular matrix), the matrix then untouched.
KvStatus InvertMatrix4(double matrix[16]);
