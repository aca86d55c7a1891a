// Range reduction to [-pi/4, pi/4] by quadrant, then Taylor polynomials that
// are exact to well below the float precision the scene uses.
#include "exact_math.h"

#include <stdint.h>

namespace {

// pi/2 split in two so that the reduction keeps its precision.
constexpr double kHalfPiHigh = 1.5707963267341256;
constexpr double kHalfPiLow = 6.077100506506192e-11;
constexpr double kTwoOverPi = 0.63661977236758134308;

double SinePolynomial(double x) {
    double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 8; ++n) {
        term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum = sum + term;
    }
    return sum;
}

double CosinePolynomial(double x) {
    double x2 = x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 8; ++n) {
        term = -term * x2 / static_cast<double>((2 * n - 1) * (2 * n));
        sum = sum + term;
    }
    return sum;
}

// The nearest quadrant count and the remainder in [-pi/4, pi/4].
int32_t Reduce(double angle, double *remainder) {
    double scaled = angle * kTwoOverPi;
    int32_t quadrant = static_cast<int32_t>(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5);
    double q = static_cast<double>(quadrant);
    *remainder = (angle - q * kHalfPiHigh) - q * kHalfPiLow;
    return quadrant;
}

} // namespace

double ExactSine(double angle) {
    double r;
    switch (Reduce(angle, &r) & 3) {
    case 0: return SinePolynomial(r);
    case 1: return CosinePolynomial(r);
    case 2: return -SinePolynomial(r);
    default: return -CosinePolynomial(r);
    }
}

double ExactCosine(double angle) {
    double r;
    switch (Reduce(angle, &r) & 3) {
    case 0: return CosinePolynomial(r);
    case 1: return -SinePolynomial(r);
    case 2: return -CosinePolynomial(r);
    default: return SinePolynomial(r);
    }
}
