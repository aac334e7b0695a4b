#pragma once
// Parity and halving of doubled coordinates (2k the point [k], 2k+1 the unit
// interval from k to k+1), correct for negative values where C++'s / and %
// truncate toward zero. The bit sets map cubes to grid points with them, the
// elementary cubes and cells build on them.

namespace elementary {

inline bool isOdd(int c) { return c % 2 != 0; }
inline int parity(int c) { return isOdd(c) ? 1 : 0; }
inline int floorHalf(int c) { return c / 2 - (c < 0 && isOdd(c) ? 1 : 0); }
inline int ceilHalf(int c) { return c / 2 + (c > 0 && isOdd(c) ? 1 : 0); }

// The cubical orientation, the one place it is written: the incidence of a
// cell and its face across an odd axis with oddBelow odd axes below it is
// -(-1)^oddBelow for the lower face and (-1)^oddBelow for the upper one.
constexpr int faceSign(int oddBelow, bool upper) { return (oddBelow % 2 == 0) == upper ? 1 : -1; }
// The incidence of a cell and its coface across an even axis with oddBelow
// odd axes below it: the cell is that coface's face on the other side.
constexpr int cofaceSign(int oddBelow, bool upper) { return faceSign(oddBelow, !upper); }

} // namespace elementary
