#pragma once
// The cube-file reader of every dimension on a text, as the dimension probe
// calls it: EmbDimException goes on to the next dimension.
#include <cstdint>
#include <sstream>
#include <string>

#include "cubetext/CubeFileReader.h"
#include "fuzz/FuzzSupport.h"

namespace fuzzsupport {

inline void readCubeFile(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    forDimensionsFrom<minEmbDim>([&text](auto d) {
        return readAtDimension<decltype(d)::value>([&text](auto& set) {
            std::istringstream in(text);
            in >> set;
        });
    });
}

} // namespace fuzzsupport
