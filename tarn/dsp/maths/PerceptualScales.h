#pragma once

namespace tarn::dsp
{
/** The mel scale that is linear up to 1000 Hz, which is 15 mel, and logarithmic above. */
float melToHz (float mel) noexcept;
float hzToMel (float hz) noexcept;

/** A critical-band rate close to the Bark scale. It approaches 27.3912 as the frequency grows. */
float barkToHz (float bark) noexcept;
float hzToBark (float hz) noexcept;
} // namespace tarn::dsp
