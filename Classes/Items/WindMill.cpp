// Stands in until its own behaviour is built.

#include "WindMill.h"

void WindMill::Reverse() {}
void WindMill::Rotate() {}
