#pragma once

#include <utility>

namespace vexa
{
/** Runs something on the host's behalf and says whether it got to its end. No host expects to catch anything. */
template <typename Function>
bool runWithoutThrowing (Function&& function) noexcept
{
    try
    {
        std::forward<Function> (function)();
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace vexa
