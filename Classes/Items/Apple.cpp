// Stands in until its own behaviour is built.

#include "Apple.h"

const std::string Apple::APPLE_NAME = "Apple_1";
