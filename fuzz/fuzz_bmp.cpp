// The 1-bit BMP reader on arbitrary file bytes.
#include <cstdint>

#include "bitsets/EuclBitSetT.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fuzzsupport;
    if (bitmapGridBits(data, size) > maxGridBits)
        return 0;
    const char* file = asFile(data, size);
    readAtDimension<2>([file](auto& set) { set.readBitmapFile(file); });
    return 0;
}
