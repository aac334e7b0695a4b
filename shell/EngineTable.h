#pragma once
// Engine tables: one per embedding dimension 2 to 12, from engine name to
// engine function; the registry fills each with the engine QV.
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "algebra/HomologyResult.h"
#include "cellsets/CubCellSetT.h"
#include "shell/CRef.h"
#include "shell/EmbeddingDimensions.h"

// dim (here and below): an embedding dimension, minEmbDim to maxEmbDim.
template <int dim>
using EngineFunction = CRef<HomologyResult> (*)(CRef<CubCellSet<dim>>);

template <int dim>
using EngineTable = std::map<std::string, EngineFunction<dim>>;

// The static table of one dimension; empty until a registry is built.
template <int dim>
inline EngineTable<dim> engineTable;

namespace detail {
// j: the slots 0 to maxEmbDim - minEmbDim, slot j for dimension j + minEmbDim.
template <std::size_t... j>
std::tuple<EngineTable<int(j) + minEmbDim>*...> tablePointers(std::index_sequence<j...>);
} // namespace detail

// Slot j points to the table of dimension j + 2. Owns nothing.
class EngineRegistry {
public:
    using Slots = decltype(detail::tablePointers(std::make_index_sequence<maxEmbDim - minEmbDim + 1>()));

    EngineRegistry();

    template <int dim>
    EngineTable<dim>& table() const
    {
        return *std::get<dim - minEmbDim>(slots);
    }

    Slots slots;
};
