#include "engine/CoreductionEngine.h"
#include "shell/EngineTable.h"

namespace {
template <std::size_t... j>
void registerEngines(EngineRegistry::Slots& slots, std::index_sequence<j...>)
{
    // Slots first, then the engines in increasing dimension; insert keeps
    // an entry that is already there.
    ((std::get<j>(slots) = &engineTable<int(j) + minEmbDim>), ...);
    (std::get<j>(slots)->insert({"QV", &CoreductionEngine<CubCellSet<int(j) + minEmbDim>>::coreductionEngine}), ...);
}
} // namespace

EngineRegistry::EngineRegistry() { registerEngines(slots, std::make_index_sequence<maxEmbDim - minEmbDim + 1>()); }
