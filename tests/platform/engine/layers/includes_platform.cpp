// Compiled with a platform library's include roots: builds (the control case), and with a luamods
// library's roots it must not.
#include "base/log.hpp"
