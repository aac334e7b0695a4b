// The 1-bit BMP reader on arbitrary file bytes.
#include <cstdint>
#include <stdexcept>

#include "bitsets/EuclBitSetT.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fuzzsupport;
    if (bitmapGridBits(data, size) > maxGridBits)
        return 0;
    EuclBitSetT<BitSet, 2> set(0, true);
    try {
        set.readBitmapFile(asFile(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    checkPointsInBox(set);
    return 0;
}
