/*
 * Applies one to three random edits to a string, all drawn from the caller's generator, so the
 * same seed and input repeat the same damage.
 */
#include "tests/support/Mutation.h"

namespace test
{
std::string mutate (std::string bytes, std::mt19937& random)
{
    const auto pick = [&] (std::size_t limit) { return random() % limit; };

    // The check for emptiness also protects pick(), which cannot divide by a size of 0 after a
    // cut.
    for (auto numEdits = 1 + pick (3); numEdits > 0 && ! bytes.empty(); --numEdits)
    {
        const auto at = pick (bytes.size());

        switch (pick (8))
        {
            case 0: bytes.resize (at); break;
            case 1: bytes.erase (at, 1 + pick (8)); break;
            case 2: bytes.insert (at, bytes.substr (pick (bytes.size()), pick (64))); break;
            case 3:
                bytes.replace (at, 5, "\x04\xff\xff\xff\x7f");
                break; // the largest count that a juce::var can claim
            case 4: bytes[at] = static_cast<char> (pick (256)); break;
            default: bytes[at] ^= static_cast<char> (1 << pick (8)); break;
        }
    }

    return bytes;
}
} // namespace test
