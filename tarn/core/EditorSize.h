#pragma once

/** The sizes between which the user can drag an editor, in pixels. It opens at the smallest. */
namespace tarn::editorSize
{
inline constexpr int minimumWidth = 300, maximumWidth = 450;
inline constexpr int minimumHeight = 487, maximumHeight = 730;

/** Takes the place of both maxima once the user has lifted them. */
inline constexpr int liftedMaximum = 10000;
} // namespace tarn::editorSize
