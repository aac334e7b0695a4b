// The bmd reader of every dimension on arbitrary file bytes, as the
// dimension probe calls it: a file of the wrong dimension goes on to the next.
#include <cstdint>
#include <stdexcept>

#include "bitsets/EuclBitSetT.h"
#include "fuzz/FuzzSupport.h"
#include "shell/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fuzzsupport;
    if (bitmapGridBits(data, size) > maxGridBits)
        return 0;
    const char* file = asFile(data, size);
    forDimensionsFrom<3>([file](auto d) {
        constexpr int dim = decltype(d)::value;
        EuclBitSetT<BitSet, dim> set(0, true);
        try {
            set.readBitmapFile(file);
        } catch (const EmbDimException&) {
            return false;
        } catch (const std::exception&) {
            return true;
        }
        checkPointsInBox(set);
        return true;
    });
    return 0;
}
