/*
 * Declares Low() and includes nothing, so no header cycle arises here.
 */
#pragma once
int Low();
