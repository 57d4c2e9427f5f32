// Stands in until its own behaviour is built.

#include "Fan.h"

void Fan::SwitchBlowing() {}
