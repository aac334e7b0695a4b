#pragma once
// The hyperplanes perpendicular to one axis whose coordinate on that axis
// leaves `remainder` on division by `period`.
struct HyperplaneFamily {
    int axis;
    int period;
    int remainder;
};
