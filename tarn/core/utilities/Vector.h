#pragma once

#include <vector>

namespace tarn
{
/** The framework's plain vector of numbers. For aligned storage and SIMD arithmetic, see lumio::Vector. */
template <typename T>
using Vector = std::vector<T>;
} // namespace tarn
