// The interface's fixed measures, in pixels at 96 DPI: the code multiplies them by dpiScale where it draws,
// and the tests that click at scale 1 take them from here, so a change moves both.
#pragma once

namespace layout {

// The window as designed; it takes less of a screen that has less room (app/window_geometry.h).
inline constexpr float kWindowWidth = 1560.0f;
inline constexpr float kWindowHeight = 990.0f;
// The smallest window that still shows a card, the selection bar and every overlay whole, and the navigation on
// one line. A screen with less room than this gets a window of the room it has.
inline constexpr float kMinWindowWidth = 900.0f;
inline constexpr float kMinWindowHeight = 520.0f;
// What a window that had to shrink leaves free round it on its monitor's work area.
inline constexpr float kScreenMargin = 16.0f;
// The outer band of the window that resizes it, on every side.
inline constexpr float kResizeBorder = 6.0f;
// The title bar, from the top; its minimise and close buttons.
inline constexpr float kTitleBarHeight = 48.0f;
inline constexpr float kCaptionButtonWidth = 42.0f;
inline constexpr float kCaptionButtonHeight = 28.0f;
// The navigation bar runs from the title bar down to here; the content area starts at its line.
inline constexpr float kNavBottom = 86.0f;
// Its labels start kNavMargin in from the left and stand kNavGap apart; on a window too narrow for that, the
// gaps shrink to kNavMinGap, which still keeps their clickable areas (6 px round each label) apart.
inline constexpr float kNavMargin = 24.0f;
inline constexpr float kNavGap = 26.0f;
inline constexpr float kNavMinGap = 14.0f;
// The footer, at the bottom.
inline constexpr float kFooterHeight = 26.0f;
// The search box at the content area's top right, kPageMargin in from the window's right edge.
inline constexpr float kSearchBoxWidth = 320.0f;
inline constexpr float kSearchBoxHeight = 40.0f;
// The pages keep this margin to the window's sides; their content starts kPageTop below the navigation.
inline constexpr float kPageMargin = 30.0f;
inline constexpr float kPageTop = 66.0f;
// A tweak card, closed.
inline constexpr float kCardHeight = 92.0f;

}  // namespace layout

// Pages 1 to 6 show the categories 0 to 5: a category page's Page value less this is its Category.
inline constexpr int kFirstCategoryPage = 1;
inline constexpr int kCategoryPageCount = 6;
