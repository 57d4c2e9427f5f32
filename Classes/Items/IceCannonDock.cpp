// Stands in until its own behaviour is built.

#include "IceCannonDock.h"
