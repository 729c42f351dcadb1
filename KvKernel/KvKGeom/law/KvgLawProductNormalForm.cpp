/*
 * Rewrites a law made of products, quotients and sign changes as one coefficient times powers of
 * distinct bases, over a product of powers, with at most one negation outside. The tree is first
 * flattened into numerator and denominator factors plus a sign. Constants are then folded and
 * exponents of the same base summed, and a new tree is built from what remains. The caller's
 * handle is replaced only at the end, so a failure leaves it as it was.
 */
#include "KvKernel/KvKGeom/law/KvgLawProductNormalForm.h"

#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleDiv.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleMult.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleOpp.h"
#include "KvKernel/KvKGeom/law/KvgLawDoublePow.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"

#include <cmath>
#include <vector>

namespace {

KvgLaw* LawAt(const KvgLawListNode* node) {
    KvgLaw* law = AsLaw(node->GetObject().Get());
    KV_STRONG_ASSERT(law);
    return law;
}

// The distinct bases met so far, each with its net exponent.
struct Bases {
    KvgLawList laws;
    std::vector<double> exponents;

    // Bases are matched by object identity, not by structure: two separately built but equal laws
    // stay two bases. laws and exponents grow together, so the position in the list is the index
    // of the exponent, and bases keep the order in which they were first met.
    void Add(KvgLaw* base, double exponent) {
        std::size_t i = 0;
        for (const KvgLawListNode* node = laws.GetHead(); node; node = node->GetNext(), ++i)
            if (node->GetObject().Get() == base) {
                exponents[i] += exponent;
                return;
            }
        laws.Append(KvHandle(base));
        exponents.push_back(exponent);
    }
};

} // namespace

// Appends to both lists and toggles positive without resetting them, so the caller starts with
// empty lists and true. Anything other than a product, quotient or negation is taken as a single
// factor.
KvStatus CollectFactors(const KvgLawHandle& law, KvgLawList& numerator, KvgLawList& denominator, bool& positive) {
    if (law->IsKindOf(KvgLawDoubleMult::kClassId)) {
        const KvgLawDoubleMult& product = static_cast<const KvgLawDoubleMult&>(*law);
        KvStatus status = CollectFactors(product.GetOperand(0), numerator, denominator, positive);
        if (status != kKvOk)
            return status;
        return CollectFactors(product.GetOperand(1), numerator, denominator, positive);
    }
    if (law->IsKindOf(KvgLawDoubleDiv::kClassId)) {
        const KvgLawDoubleDiv& quotient = static_cast<const KvgLawDoubleDiv&>(*law);
        KvStatus status = CollectFactors(quotient.GetOperand(0), numerator, denominator, positive);
        if (status != kKvOk)
            return status;
        // The lists are swapped for the divisor, which also handles nesting: in a/(b/c), b lands
        // in the denominator and c, swapped twice, in the numerator.
        return CollectFactors(quotient.GetOperand(1), denominator, numerator, positive);
    }
    if (law->IsKindOf(KvgLawDoubleOpp::kClassId)) {
        // The sign is the same whichever side the negation is on, so one flag serves both lists
        // and two negations cancel.
        positive = !positive;
        return CollectFactors(static_cast<const KvgLawDoubleOpp&>(*law).GetOperand(), numerator, denominator, positive);
    }
    numerator.Append(law);
    return kKvOk;
}

// Builds a left-nested product, so a, b, c becomes (a*b)*c. A single factor is returned as itself,
// and an empty list leaves product empty, which the caller uses to detect a missing denominator.
KvgLawHandle& BuildProduct(KvgLawHandle& product, const KvgLawList& factors) {
    product.Release();
    for (const KvgLawListNode* node = factors.GetHead(); node; node = node->GetNext()) {
        KvgLawHandle factor(LawAt(node));
        if (!product)
            product = factor;
        else
            product = KvgLawHandle(new KvgLawDoubleMult(product, factor));
    }
    return product;
}

// Example: (x * -6) / (2 * x^3), with x the same object in both places, gives coefficient -6/2 =
// -3 and exponent 1-3 = -2 for x. The sign moves outside, and the result is -(3 / x^2).
KvStatus NormalizeProduct(KvgLawHandle& law) {
    if (!AsDoubleLaw(law.Get()))
        return kKvgLawRefused;
    KvgLawList numerator, denominator;
    bool positive = true;
    KvStatus status = CollectFactors(law, numerator, denominator, positive);
    if (status != kKvOk)
        return status;

    double coefficient = 1.0;
    Bases bases;
    for (int pass = 0; pass < 2; ++pass) {
        for (const KvgLawListNode* node = (pass == 0 ? numerator : denominator).GetHead(); node;
             node = node->GetNext()) {
            KvgLaw* factor = LawAt(node);
            double value = 0.0;
            if (GetDoubleConstantValue(factor, value)) {
                if (pass == 0)
                    coefficient *= value;
                else
                    coefficient /= value;
                continue;
            }
            double exponent = 1.0;
            if (factor->IsKindOf(KvgLawDoublePow::kClassId)) {
                const KvgLawDoublePow& power = static_cast<const KvgLawDoublePow&>(*factor);
                double evaluated = 0.0;
                // If the exponent evaluates to a number, the power is split into base and
                // exponent; otherwise the whole power counts as a base with exponent 1. One level
                // is split: (x^2)^3 gives base x^2 with exponent 3.
                if (EvaluateUnbound(DoubleOperand(power.GetOperand(1)), evaluated) == kKvOk) {
                    exponent = evaluated;
                    factor = power.GetOperand(0).Get();
                    KV_STRONG_ASSERT(factor);
                }
            }
            bases.Add(factor, pass == 0 ? exponent : -exponent);
        }
    }
    // Keeps the coefficient free of a minus sign, so the sign shows up solely as the outer
    // negation.
    if (coefficient < 0.0) {
        coefficient = -coefficient;
        positive = !positive;
    }

    // The lists are reused for the rebuilt factors; the old ones are still held by law and bases.
    numerator.Clear();
    denominator.Clear();
    // The coefficient is appended even when it is 1, so the numerator is never empty and top
    // always holds a law.
    numerator.Append(KvHandle(new KvgLawDoubleConstant(coefficient)));
    std::size_t i = 0;
    for (const KvgLawListNode* node = bases.laws.GetHead(); node; node = node->GetNext(), ++i) {
        double exponent = bases.exponents[i];
        // A base whose exponents cancel, as in x^2 / x^2, drops out of the result.
        if (exponent == 0.0 || std::isnan(exponent))
            continue;
        // The sign of the exponent picks the side, so the powers written out have positive
        // exponents, and an exponent of 1 needs no power law.
        double magnitude = std::fabs(exponent);
        KvgLawHandle factor(LawAt(node));
        if (magnitude != 1.0)
            factor = KvgLawHandle(new KvgLawDoublePow(factor, KvgLawHandle(new KvgLawDoubleConstant(magnitude))));
        (exponent > 0.0 ? numerator : denominator).Append(factor);
    }

    KvgLawHandle top, bottom;
    BuildProduct(top, numerator);
    BuildProduct(bottom, denominator);
    KvgLawHandle normal = bottom ? KvgLawHandle(new KvgLawDoubleDiv(top, bottom)) : top;
    if (!positive)
        normal = KvgLawHandle(new KvgLawDoubleOpp(normal));
    law = normal;
    return kKvOk;
}
