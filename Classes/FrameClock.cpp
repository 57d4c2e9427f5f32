/*
 * Gives the totals their single storage, zero at program start.
 */
#include "FrameClock.h"

double FrameClock::s_UpdateSeconds = 0.0;
double FrameClock::s_StepSeconds = 0.0;
unsigned FrameClock::s_Updates = 0;
