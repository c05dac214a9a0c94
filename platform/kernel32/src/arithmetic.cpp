/*
 * Scales integers through a 64-bit product, working on magnitudes and restoring the sign last.
 */
#include <windows.h>

#include <cstdlib>
#include <limits>

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  const long long product = static_cast<long long>(nNumber) * nNumerator;
  // Adding half the divisor rounds: 7 * 1 / 2 gives (7 + 1) / 2 = 4.
  const long long magnitude = (std::llabs(product) + std::llabs(nDenominator) / 2) / std::llabs(nDenominator);
  if (magnitude > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>((product < 0) != (nDenominator < 0) ? -magnitude : magnitude);
}
