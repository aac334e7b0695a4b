// The one-cube-per-line form of cube files.
#include "fuzz/TextTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fuzzsupport;
    const std::size_t first = firstSignificant(data, size);
    if (first == size || !isDigit(char(data[first])))
        return 0; // another form
    if (textGridBits(data, size) > maxGridBits)
        return 0;
    readCubeFile(data, size);
    return 0;
}
