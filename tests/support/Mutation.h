#pragma once

#include <random>
#include <string>

namespace test
{
/** Damages saved bytes in one to three places: cuts, gaps, repeats, huge counts and changed bits. */
std::string mutate (std::string bytes, std::mt19937& random);
} // namespace test
