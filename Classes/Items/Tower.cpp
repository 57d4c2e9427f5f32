// Stands in until its own behaviour is built.

#include "Tower.h"
