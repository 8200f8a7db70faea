/*
 * Low() calls up into High() and returns 2 - 1 = 1.
 */
#include "low/low.hpp"

#include "high/high.hpp"

int Low() { return High() - 1; }
