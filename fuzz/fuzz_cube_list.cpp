// The list form of cube files, "(x1,...,xn)" with 'd' and 'b' header lines.
#include "fuzz/TextTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fuzzsupport;
    const std::size_t first = firstSignificant(data, size);
    if (first < size && (data[first] == '{' || isDigit(char(data[first]))))
        return 0; // another form
    if (textGridBits(data, size) > maxGridBits)
        return 0;
    readCubeFile(data, size);
    return 0;
}
