/*
 * Asks the processor and the operating system what they support, turns the answer into a level,
 * and keeps that in one object which the public references look into. A ScopedSimdLevel replaces
 * the object as a whole, so that the level and the AVX flag change together and the next kernel
 * call sees both.
 */
#include "lumio/SimdLevel.h"

#include <cpuid.h>
#include <immintrin.h>

namespace lumio
{
namespace
{
constexpr std::uint32_t sse41Bit = 1u << 19, osxsaveBit = 1u << 27, avxBit = 1u << 28; // of leaf1Ecx
constexpr std::uint32_t avx2Bit = 1u << 5;                                             // of leaf7Ebx
constexpr std::uint32_t xmmAndYmmRegisters = 0b110;                                    // of XCR0

[[gnu::target ("xsave")]] std::uint32_t readSavedRegisterSets() noexcept
{
    return static_cast<std::uint32_t> (_xgetbv (0));
}

struct Dispatch
{
    explicit Dispatch (SimdLevel newLevel) noexcept
        : level (newLevel),
          usesAVX (newLevel == SimdLevel::avx || newLevel == SimdLevel::avx2)
    {}

    SimdLevel level;
    bool usesAVX;
};

// A kernel called by an earlier initialiser finds zeros here and takes the 128-bit form, which any x86-64 can run.
Dispatch dispatch { chooseSimdLevel (CpuFeatures::read()) };
} // namespace

// Bound at compile time, so a kernel that runs before `dispatch` is initialised still reads
// through a valid reference.
constinit const SimdLevel& simdLevel = dispatch.level;
constinit const bool& hasAVX = dispatch.usesAVX;

CpuFeatures CpuFeatures::read() noexcept
{
    CpuFeatures features;
    std::uint32_t unusedA, unusedB;

    // These leave their outputs alone when the leaf lies above the processor's highest.
    __get_cpuid_count (1, 0, &unusedA, &unusedB, &features.leaf1Ecx, &features.leaf1Edx);
    __get_cpuid_count (7, 0, &unusedA, &features.leaf7Ebx, &features.leaf7Ecx, &unusedB);
    __get_cpuid_count (0x80000001, 0, &unusedA, &unusedB, &features.extLeaf1Ecx, &features.extLeaf1Edx);

    // XGETBV is an illegal instruction unless the operating system has set this bit, so the check
    // has to come first.
    if ((features.leaf1Ecx & osxsaveBit) != 0)
        features.savedRegisterSets = readSavedRegisterSets();

    return features;
}

SimdLevel chooseSimdLevel (const CpuFeatures& features) noexcept
{
    // Both register sets must be saved. With 0b010 only the xmm half would survive a thread
    // switch, so the comparison fails and the choice falls to SSE4.1 or none.
    const auto systemSupportsAVX = (features.leaf1Ecx & osxsaveBit) != 0
                                   && (features.savedRegisterSets & xmmAndYmmRegisters) == xmmAndYmmRegisters;

    if (systemSupportsAVX && (features.leaf7Ebx & avx2Bit) != 0)
        return SimdLevel::avx2;

    if (systemSupportsAVX && (features.leaf1Ecx & avxBit) != 0)
        return SimdLevel::avx;

    return (features.leaf1Ecx & sse41Bit) != 0 ? SimdLevel::sse41 : SimdLevel::none;
}

ScopedSimdLevel::ScopedSimdLevel (SimdLevel level) noexcept : previous (dispatch.level)
{
    dispatch = Dispatch (level);
}

ScopedSimdLevel::~ScopedSimdLevel()
{
    dispatch = Dispatch (previous);
}
} // namespace lumio
