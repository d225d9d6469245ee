#pragma once

/** The keys of an ExtendedProcessSpec's named values. */
namespace tarn::dsp::ProcessSpecIds
{
// Short-time processing. The frame and the hop may each be given either way.
inline constexpr auto blockSize = "ProcessSpecIds_blockSize_SpecId";
inline constexpr auto blockLengthInSeconds = "ProcessSpecIds_blockLengthInSeconds_SpecId";
inline constexpr auto hopFactor = "ProcessSpecIds_hopFactor_SpecId";
inline constexpr auto hopLengthInSeconds = "ProcessSpecIds_hopLengthInSeconds_SpecId";
inline constexpr auto fftSize = "ProcessSpecIds_fftSize_SpecId";
inline constexpr auto zeroPaddingFactor = "ProcessSpecIds_zeroPaddingFactor_SpecId";

/** True while the host renders offline. */
inline constexpr auto isNonRealtime = "ProcessSpecId_isNonRealtime";

// The channel counts of the host's input buses.
inline constexpr auto numMainChannelsInDaw = "numMainChannelsInDaw";
inline constexpr auto numSideChannelsInDaw = "numSideChannelsInDaw";

// Where the mono down-mixes of those buses stand in a stage's channel list, or -1.
inline constexpr auto monoMainbusIndex = "monoMainbusIndex";
inline constexpr auto monoSidebusIndex = "monoSidebusIndex";

/** The number of real channels, when they are packed four to a block channel. */
inline constexpr auto scalarNumChannels = "tarn_dsp_SIMDProcessSpecIds_scalarNumChannels";

inline constexpr auto loudnessMeterChannelLayout = "LoudnessMeter_ChannelLayout_SpecId";

inline constexpr auto resamplingFactor = "ResampleResamplingFactorProcessSpecID";
inline constexpr auto resampleForwardDelay = "ResampleForwardDelayProcessSpecID";
inline constexpr auto resampleInverseDelay = "ResampleInverseDelayProcessSpecID";
} // namespace tarn::dsp::ProcessSpecIds
