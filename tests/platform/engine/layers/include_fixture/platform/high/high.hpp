/*
 * Declares High() and also brings in the declaration of Low().
 */
#pragma once
#include "low/low.hpp"
int High();
