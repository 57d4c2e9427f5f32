// Stands in until its own behaviour is built.

#include "Bubble.h"

const std::string Bubble::BUBBLE_TYPE = "Bubble";
