// Sine and cosine from the four basic operations only, so that every target
// (x86-64, i686 with SSE2, Windows) computes the same bits for the scene's
// geometry and its procedural images; library maths differs between C
// libraries in the last bits.
#pragma once

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.28318530717958647692;

double ExactSine(double angle);
double ExactCosine(double angle);
