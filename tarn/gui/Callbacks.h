#pragma once

#include <functional>
#include <utility>

namespace tarn
{
/** Calls a widget's callback through a copy, so that it may replace itself or delete the widget while it runs. */
template <typename Signature, typename... Arguments>
void callIfSet (std::function<Signature> callback, Arguments&&... arguments)
{
    if (callback)
        callback (std::forward<Arguments> (arguments)...);
}
} // namespace tarn
