/*
 * Finds real roots of cubics and quartics with Open CASCADE's direct solver and turns its
 * exceptions into status codes. Both entry points build a solver inside a try block and hand it to
 * CopyRoots, which fills the caller's array.
 */
#include "KvKernel/KvKGeom/KvgPolynomialRoots.h"

#include <Standard_Failure.hxx>
#include <math_DirectPolynomialRoots.hxx>

namespace {

// Copies the solver's roots; a solver that fails or finds the polynomial zero everywhere (it raises then) gives
// -1 with no roots.
KvStatus CopyRoots(const math_DirectPolynomialRoots& solver, int room, int& count, double* roots) {
    // Tested before NbSolutions, which raises when the solver is not done or every number is a
    // root.
    if (!solver.IsDone() || solver.InfiniteRoots())
        return kKvSevere;
    const int found = solver.NbSolutions();
    // Checked before the first write, so roots is never overrun.
    if (found < 0 || found > room)
        return kKvSevere;
    for (int i = 0; i < found; ++i)
        roots[i] = solver.Value(i + 1);
    count = found;
    return kKvOk;
}

} // namespace

KvStatus SolveCubicEquation(const double& a, const double& b, const double& c, const double& d, int& count,
                            double roots[3]) {
    count = 0;
    try {
        const math_DirectPolynomialRoots solver(a, b, c, d);
        return CopyRoots(solver, 3, count, roots);
    } catch (const Standard_Failure&) {
        count = 0;
        return kKvSevere;
    }
}

KvStatus SolveQuarticEquation(const double& a, const double& b, const double& c, const double& d, const double& e,
                              int& count, double roots[4]) {
    count = 0;
    try {
        const math_DirectPolynomialRoots solver(a, b, c, d, e);
        return CopyRoots(solver, 4, count, roots);
    } catch (const Standard_Failure&) {
        count = 0;
        return kKvSevere;
    }
}
