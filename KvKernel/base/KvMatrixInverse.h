// Inverse of a 4x4 matrix in the kernel's matrix order.
#pragma once

// m and out are 16 doubles, row-major: elements 12 to 14 hold the translation, element 15 is the lower right corner.
// Answers 0 with out = the inverse of m; 1 when |m[15]| is below the smallest normal float (out untouched);
// 2 when the determinant of the upper left 3x3 block, or of the whole matrix, is below it (out holds the adjugate).
// m and out may be the same array.
int InvertMatrix4x4(const double m[16], double out[16]);
