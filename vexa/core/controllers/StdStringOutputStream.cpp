#include "vexa/core/controllers/StdStringOutputStream.h"

#include <new>

namespace vexa
{
bool StdStringOutputStream::write (const void* data, std::size_t numBytes)
{
    try
    {
        target.append (static_cast<const char*> (data), numBytes);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}
} // namespace vexa
