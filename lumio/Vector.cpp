/*
 * Builds and throws the exceptions for Vector in ordinary functions, which keeps the string
 * formatting out of the template header.
 */
#include "lumio/Vector.h"

#include <stdexcept>
#include <string>

namespace lumio::detail
{
void throwVectorTooLong()
{
    throw std::length_error ("vector too long");
}

void throwOutOfRange (std::size_t size, std::size_t index)
{
    throw std::out_of_range ("Lumio of size " + std::to_string (size) + ": Element " + std::to_string (index)
                             + " is out of range.");
}
} // namespace lumio::detail
