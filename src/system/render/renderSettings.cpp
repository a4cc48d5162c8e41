/*
 * Defines the shared render values, starting unzoomed and at normal level.
 */
#include "renderSettings.h"

float s_inverseZoom = 1.0f;
int s_performanceLevel = PERFOMANCE_NORMAL;
