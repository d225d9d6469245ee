#pragma once

#include <cstdint>

namespace lumio
{
/** The processor's feature words. A word whose CPUID leaf does not exist stays 0. */
struct CpuFeatures
{
    /** Asks the processor. */
    static CpuFeatures read() noexcept;

    std::uint32_t leaf1Ecx = 0, leaf1Edx = 0;
    std::uint32_t leaf7Ebx = 0, leaf7Ecx = 0;
    std::uint32_t extLeaf1Ecx = 0, extLeaf1Edx = 0;

    /** The low word of XCR0: the register sets that the operating system saves when it switches threads. */
    std::uint32_t savedRegisterSets = 0;
};

enum class SimdLevel : std::int32_t
{
    sse41 = 0,
    avx = 1,
    avx2 = 2,
    none = 4
};

/** The best level that both the processor and the operating system support. */
SimdLevel chooseSimdLevel (const CpuFeatures&) noexcept;

/** Set while the library loads, and read by every kernel on every call: the 256-bit form runs if hasAVX,
    otherwise the 128-bit form unless the level is `none`, otherwise the scalar form.
*/
extern const SimdLevel& simdLevel;
extern const bool& hasAVX;

/** Runs the kernels at a lower level for a while, so that one machine can test and time all their forms.
    No other thread may be using a kernel when this is made or destroyed.
*/
class ScopedSimdLevel
{
public:
    explicit ScopedSimdLevel (SimdLevel) noexcept;
    ~ScopedSimdLevel();

    ScopedSimdLevel (const ScopedSimdLevel&) = delete;
    ScopedSimdLevel& operator= (const ScopedSimdLevel&) = delete;

private:
    SimdLevel previous;
};
} // namespace lumio
