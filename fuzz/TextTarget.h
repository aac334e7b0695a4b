#pragma once
// The cube-file reader of every dimension on a text, as the dimension probe
// calls it: EmbDimException goes on to the next dimension.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cubetext/CubeFileReader.h"
#include "fuzz/FuzzSupport.h"
#include "shell/Exceptions.h"

namespace fuzzsupport {

inline void readCubeFile(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    forDimensionsFrom<minEmbDim>([&text](auto d) {
        constexpr int dim = decltype(d)::value;
        std::istringstream in(text);
        EuclBitSetT<BitSet, dim> set(0, true);
        try {
            in >> set;
        } catch (const EmbDimException&) {
            return false;
        } catch (const std::exception&) {
            return true;
        }
        checkPointsInBox(set);
        return true;
    });
}

} // namespace fuzzsupport
