#pragma once
// Heights in points of the property pages' views as laid out; the window
// sizes itself from them. Options, Validate and Calculate are shown shorter
// for some field kinds and scripts.

namespace mvformpages {

constexpr int kGeneralViewHeight = 300;
constexpr int kAppearanceViewHeight = 330;
constexpr int kOptionsViewHeight = 440;
constexpr int kActionsViewHeight = 400;
constexpr int kFormatViewHeight = 420;
constexpr int kValidateViewHeight = 330;
constexpr int kCalculateViewHeight = 430;
constexpr int kSelectionChangeViewHeight = 300;
constexpr int kSignedViewHeight = 330;

// The Validate and Calculate pages without their custom-script rows.
constexpr int kScriptRowsHeight = 200;

} // namespace mvformpages
