// The trace's everyday numbers (positions, scales, the frame's time) written without the general
// shortest-digits algorithm.
#pragma once

#include <cstddef>

namespace host {

// Writes the shortest plain decimal that reads back as the same value (as the same float when `wide` is
// false) into `out` (room for 48 characters) and returns its length; the text is the one the general
// shortest form gives. Returns 0, writing nothing useful, for a value it leaves to the general form: zero,
// magnitudes outside [0.001, 10000) (where the exponent form can be shorter) and exact halfway cases.
size_t plainDecimal(double v, bool wide, char* out);

}  // namespace host
