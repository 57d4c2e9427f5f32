// Stands in until its own behaviour is built.

#include "Help.h"

bool Help::s_bHasRagdollTouchedApple = false;
