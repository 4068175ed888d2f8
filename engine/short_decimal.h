// Reading the short decimals that scripts and effect files are mostly made of, exactly and quickly.
#pragma once

namespace engine {

// A plain decimal of at most fifteen digits, optionally after a '-' ("384", "-0.35", "5.", ".5"), and
// nothing else in [begin, end): its value in `out`, the double strtod reads. The digits as a whole number
// and the power of ten are both exact doubles, so their one quotient is the correctly rounded value.
// False for any other text (an exponent, a '+', more digits), which is left to strtod.
bool readShortDecimal(const char* begin, const char* end, double& out);

}  // namespace engine
