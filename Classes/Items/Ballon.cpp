// Stands in until its own behaviour is built.

#include "Ballon.h"

const std::string Ballon::BALLON_TYPE = "Ballon";
