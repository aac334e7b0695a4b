// The bmd reader of every dimension on arbitrary file bytes, as the
// dimension probe calls it: a file of the wrong dimension goes on to the next.
#include <cstdint>

#include "bitsets/EuclBitSetT.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fuzzsupport;
    if (bitmapGridBits(data, size) > maxGridBits)
        return 0;
    const char* file = asFile(data, size);
    forDimensionsFrom<3>([file](auto d) {
        return readAtDimension<decltype(d)::value>([file](auto& set) { set.readBitmapFile(file); });
    });
    return 0;
}
