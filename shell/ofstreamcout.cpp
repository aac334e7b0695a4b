/*
 * Defines the one reportOut, which starts unopened and disabled.
 */
#include "shell/ofstreamcout.h"

ofstreamcout reportOut;
