// Stands in until its own behaviour is built.

#pragma once

#include "VisioElement.h"

class Help : public VisioElement {
public:
    // Set by the play layer when a ragdoll touched the apple; the help text then hides.
    static bool s_bHasRagdollTouchedApple;
};
