#pragma once
// A base-tier shell header reaching into the bit sets: the layer check must refuse it.
#include "bitsets/BitSet.h"
