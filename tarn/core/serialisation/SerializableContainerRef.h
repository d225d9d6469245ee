#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <ranges>

namespace tarn
{
template <typename Container, typename T>
concept ContiguousContainerOf =
    std::ranges::contiguous_range<Container> && std::same_as<std::ranges::range_reference_t<Container>, T&>;

/** Refers to a contiguous container of float, int or bool, which has to outlive it. */
template <typename T>
struct SerializableContainerRef
{
    SerializableContainerRef() = default;

    template <ContiguousContainerOf<T> Container>
    explicit SerializableContainerRef (Container& container)
        : data ([&container] { return std::ranges::data (container); }),
          size ([&container] { return static_cast<int> (std::ranges::size (container)); })
    {
        if constexpr (requires { container.resize (std::size_t {}); })
            resize = [&container] (int count) { container.resize (static_cast<std::size_t> (count)); };
    }

    std::function<T*()> data;
    std::function<int()> size;

    /** Empty for a container of fixed size. */
    std::function<void (int)> resize;
};
} // namespace tarn
