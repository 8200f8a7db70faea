/*
 * Supplies the constant from which Low() derives its own result.
 */
#include "high/high.hpp"

int High() { return 2; }
