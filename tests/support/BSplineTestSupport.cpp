/*
 * Holds one B-spline definition in two forms, kernel arrays or a kernel surface and an Open
 * CASCADE curve or surface, so that tests can compare the two. Definitions come from a seeded
 * random generator or from text fixtures read through zlib and parsed word by word. On both paths
 * knots end up as distinct values with multiplicities, and poles are kept unweighted beside their
 * weights. The weight list is either empty, for a non-rational shape, or as long as the pole list;
 * the library builders choose their constructor by that.
 */
#include "BSplineTestSupport.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <zlib.h>

#include <sstream>
#include <string>

namespace {

// A appears only in the return type, so callers must name it; T is deduced from the vector.
template <class A, class T> A ToArray(const std::vector<T>& values) {
    A out;
    for (const T& v : values)
        out.Append(v);
    return out;
}

// The library arrays here are bounded 1 to n, so element i of the vector goes to i + 1.
TColStd_Array1OfReal LibraryReals(const std::vector<double>& values) {
    TColStd_Array1OfReal out(1, int(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        out(int(i) + 1) = values[i];
    return out;
}

TColStd_Array1OfInteger LibraryInts(const std::vector<unsigned int>& values) {
    TColStd_Array1OfInteger out(1, int(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        out(int(i) + 1) = int(values[i]);
    return out;
}

// Distinct knots and multiplicities of a flat sequence.
void Compress(const std::vector<double>& flat, std::vector<double>& knots, std::vector<unsigned int>& mults) {
    // Flat knots 0 0 0 0.5 1 1 1 become knots 0, 0.5, 1 with multiplicities 3, 1, 3. Each value is
    // compared with the last one kept, so equal knots must be adjacent, and equality is exact:
    // values that differ in the last bit stay separate. The output vectors are appended to and
    // should start empty.
    for (double k : flat) {
        if (!knots.empty() && knots.back() == k) {
            ++mults.back();
        } else {
            knots.push_back(k);
            mults.push_back(1);
        }
    }
}

std::string ReadFixture(const char* name) {
    const std::string path = std::string(VORQ_FIXTURES) + "/geometry/" + name;
    std::string text;
    if (gzFile f = gzopen(path.c_str(), "rb")) {
        char buffer[65536];
        int n;
        // gzread gives 0 at the end and a negative value on an error, and both end the loop. A
        // file that does not open leaves the text empty, so the loaders then return no
        // definitions.
        while ((n = gzread(f, buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(n));
        gzclose(f);
    }
    return text;
}

// A rational pole is stored weighted (x w, y w, z w, w) in the file.
KvgVector3d ReadPole(std::istream& in, bool rational, std::vector<double>& weights) {
    KvgVector3d p;
    in >> p.x >> p.y >> p.z;
    if (rational) {
        double w = 1.0;
        in >> w;
        weights.push_back(w);
        // Divides the weight back out, because the definitions keep plain positions: stored (2, 4,
        // 6, 2) becomes pole (1, 2, 3) with weight 2.
        p = p * (1.0 / w);
    }
    return p;
}

} // namespace

KvgArrayOfVector3d ToKernelArray(const std::vector<KvgVector3d>& values) {
    return ToArray<KvgArrayOfVector3d>(values);
}
KvgArrayOfDouble ToKernelArray(const std::vector<double>& values) {
    return ToArray<KvgArrayOfDouble>(values);
}
KvgArrayOfUInt ToKernelArray(const std::vector<unsigned int>& values) {
    return ToArray<KvgArrayOfUInt>(values);
}

KvgVector3d ToVector(const gp_Pnt& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}
KvgVector3d ToVector(const gp_Vec& v) {
    return KvgVector3d{v.X(), v.Y(), v.Z()};
}

Handle(Geom_BSplineCurve) MakeLibraryCurve(const BSplineCurveDefinition& d, bool periodic) {
    TColgp_Array1OfPnt poles(1, int(d.poles.size()));
    for (size_t i = 0; i < d.poles.size(); ++i)
        poles(int(i) + 1) = gp_Pnt(d.poles[i].x, d.poles[i].y, d.poles[i].z);
    if (d.weights.empty())
        return new Geom_BSplineCurve(poles, LibraryReals(d.knots), LibraryInts(d.mults), int(d.degree), periodic);
    return new Geom_BSplineCurve(poles, LibraryReals(d.weights), LibraryReals(d.knots), LibraryInts(d.mults),
                                 int(d.degree), periodic);
}

Handle(Geom_BSplineSurface) MakeLibrarySurface(const BSplineSurfaceDefinition& d) {
    int sumU = 0, sumV = 0;
    for (unsigned int m : d.uMults)
        sumU += int(m);
    for (unsigned int m : d.vMults)
        sumV += int(m);
    // The definition stores no pole counts, so they are derived from the knots: multiplicities 4,
    // 1, 4 at degree 3 give 9 - 3 - 1 = 5 poles. The product nu * nv must match the length of the
    // pole list, which is indexed by it below.
    const int nu = sumU - int(d.uDegree) - 1, nv = sumV - int(d.vDegree) - 1;
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            // The v index runs fastest: with nv = 4, pole (2, 1) is element 9 of the list and goes
            // to (3, 2) in the library array.
            const KvgVector3d& p = d.poles[size_t(i * nv + j)];
            poles(i + 1, j + 1) = gp_Pnt(p.x, p.y, p.z);
            weights(i + 1, j + 1) = d.weights.empty() ? 1.0 : d.weights[size_t(i * nv + j)];
        }
    }
    if (d.weights.empty())
        return new Geom_BSplineSurface(poles, LibraryReals(d.uKnots), LibraryReals(d.vKnots), LibraryInts(d.uMults),
                                       LibraryInts(d.vMults), int(d.uDegree), int(d.vDegree));
    return new Geom_BSplineSurface(poles, weights, LibraryReals(d.uKnots), LibraryReals(d.vKnots),
                                   LibraryInts(d.uMults), LibraryInts(d.vMults), int(d.uDegree), int(d.vDegree));
}

BSplineCurveDefinition MakeRandomCurve(std::mt19937& random, unsigned int degree, bool rational,
                                       const std::vector<unsigned int>& interiorMults, bool clampedStart,
                                       bool clampedEnd) {
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    std::uniform_real_distribution<double> step(0.25, 1.25);
    std::uniform_real_distribution<double> weight(0.3, 3.0);
    BSplineCurveDefinition d;
    d.degree = degree;
    // The running knot value, shared with addEnd by reference, so each part of the sequence
    // continues from where the previous one stopped.
    double knot = std::uniform_real_distribution<double>(-2.0, 2.0)(random);
    // A clamped end is one knot of multiplicity degree + 1; an unclamped one degree + 1 simple knots.
    const auto addEnd = [&](bool clamped) {
        if (clamped) {
            d.knots.push_back(knot);
            d.mults.push_back(degree + 1);
            return;
        }
        for (unsigned int i = 0; i <= degree; ++i) {
            d.knots.push_back(knot);
            d.mults.push_back(1);
            // No step follows the last knot of an end, so knot always rests on the last value
            // written and the code after addEnd adds the next gap itself. At degree 2 an unclamped
            // end writes three knots and takes two steps.
            if (i < degree)
                knot += step(random);
        }
    };
    addEnd(clampedStart);
    for (unsigned int m : interiorMults) {
        knot += step(random);
        d.knots.push_back(knot);
        d.mults.push_back(m);
    }
    // Separates the closing end from the last interior knot, or from the start when there are no
    // interior knots, so the distinct knots stay strictly increasing.
    knot += step(random);
    addEnd(clampedEnd);
    unsigned int flat = 0;
    for (unsigned int m : d.mults)
        flat += m;
    // With degree 3, both ends clamped and interior multiplicities 1 and 2, flat is 4 + 1 + 2 + 4
    // = 11 and the curve gets 7 poles.
    const unsigned int count = flat - degree - 1;
    for (unsigned int i = 0; i < count; ++i) {
        // Braces fix the order of the draws as x, y, z, so one seed reproduces the same poles. The
        // weight is drawn after its pole and only for rational curves, so the flag also changes
        // the poles that follow.
        d.poles.push_back(KvgVector3d{coordinate(random), coordinate(random), coordinate(random)});
        if (rational)
            d.weights.push_back(weight(random));
    }
    return d;
}

std::vector<BSplineCurveDefinition> LoadCorpusCurves(const char* fixtureName) {
    std::istringstream in(ReadFixture(fixtureName));
    std::vector<BSplineCurveDefinition> out;
    std::string word;
    // A record is the word, the four header numbers, the poles and then the flat knots. Reading
    // stops at the end of the text or at the first word that does not start a record.
    while (in >> word && word == "curve") {
        unsigned int degree = 0, rational = 0, poleCount = 0, knotCount = 0;
        in >> degree >> rational >> poleCount >> knotCount;
        BSplineCurveDefinition d;
        d.degree = degree;
        for (unsigned int i = 0; i < poleCount; ++i)
            d.poles.push_back(ReadPole(in, rational != 0, d.weights));
        std::vector<double> flat(knotCount);
        for (double& k : flat)
            in >> k;
        Compress(flat, d.knots, d.mults);
        out.push_back(d);
    }
    return out;
}

std::vector<BSplineSurfaceDefinition> LoadCorpusSurfaces(const char* fixtureName) {
    std::istringstream in(ReadFixture(fixtureName));
    std::vector<BSplineSurfaceDefinition> out;
    std::string word;
    while (in >> word && word == "surface") {
        unsigned int ud = 0, vd = 0, rational = 0, nu = 0, nv = 0, nku = 0, nkv = 0;
        in >> ud >> vd >> rational >> nu >> nv >> nku >> nkv;
        BSplineSurfaceDefinition d;
        d.uDegree = ud;
        d.vDegree = vd;
        // Poles are read in the order the definition keeps them, v fastest, and must all be
        // consumed before the u knots and then the v knots.
        for (unsigned int i = 0; i < nu * nv; ++i)
            d.poles.push_back(ReadPole(in, rational != 0, d.weights));
        std::vector<double> uFlat(nku), vFlat(nkv);
        for (double& k : uFlat)
            in >> k;
        for (double& k : vFlat)
            in >> k;
        Compress(uFlat, d.uKnots, d.uMults);
        Compress(vFlat, d.vKnots, d.vMults);
        out.push_back(d);
    }
    return out;
}

KvgBSplineSurface* CreateKernelSurface(const BSplineSurfaceDefinition& d) {
    KvgBSplineSurface* s = nullptr;
    // A named array, because Create takes its address. For a non-rational definition it receives
    // an empty array, not a null pointer.
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    if (KvgBSplineSurface::Create(ToKernelArray(d.poles), &weights, ToKernelArray(d.uKnots), ToKernelArray(d.vKnots),
                                  ToKernelArray(d.uMults), ToKernelArray(d.vMults), d.uDegree, d.vDegree, nullptr,
                                  nullptr, &s) != kKvOk)
        return nullptr;
    return s;
}
