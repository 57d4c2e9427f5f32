// Stands in until its own behaviour is built.

#include "Star.h"

const std::string Star::STAR_TYPE = "Star";
