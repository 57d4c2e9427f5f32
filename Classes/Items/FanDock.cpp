// Stands in until its own behaviour is built.

#include "FanDock.h"
