// The normal form of products and quotients of double laws: coefficient, distinct factors with net exponents,
// numerator over denominator, one outer sign.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"

// Rewrites the law the handle holds into Opp?(Div?(Mult(...Mult(c, F1)..., Fn), Mult(...))): the constant
// factors merge into the coefficient c, which always comes first, also when it is 1; factors that are the same
// object merge into one power (a power with an exponent that evaluates without bindings adds that exponent to its
// base) and cancel across the fraction bar; a negative coefficient and every negation become one outer negation.
// -1 when the law is not a double law (the handle unchanged); otherwise 0.
KvStatus NormalizeProduct(KvgLawHandle& law);

// Appends the factors of the law: a product's factors of both operands, a quotient's numerator factors here and
// its denominator's with the lists exchanged, a negation's factors of its operand with the sign toggled, anything
// else as one numerator factor.
KvStatus CollectFactors(const KvgLawHandle& law, KvgLawList& numerator, KvgLawList& denominator, bool& positive);

// The product of the laws of the list, nested to the left; empty for an empty list.
KvgLawHandle& BuildProduct(KvgLawHandle& product, const KvgLawList& factors);
