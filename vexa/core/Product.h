#pragma once

#include "vexa/core/VersionNumber.h"

/** How hosts, saved projects and other instances know the plug-in. */
namespace vexa::product
{
inline constexpr auto name = "vellMirel";
inline constexpr auto bundleIdentifier = "com.korvala.vellmirel";
inline constexpr auto versionText = "1.0.0";
inline constexpr VersionNumber version { 1, 0, 0 };
} // namespace vexa::product
