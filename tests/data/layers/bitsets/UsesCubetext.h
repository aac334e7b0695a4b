#pragma once
// A bit-set header reaching up into the text layer: the layer check must refuse it.
#include "cubetext/ElementaryProduct.h"
