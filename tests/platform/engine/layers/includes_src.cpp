// Compiled with a platform library's include roots: must not build, platform/ cannot see src/.
#include "host/main_entry.hpp"
