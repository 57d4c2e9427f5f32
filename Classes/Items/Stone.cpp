// Stands in until its own behaviour is built.

#include "Stone.h"

const std::string Stone::STONE_NAME_KEYWORD = "Stone";
