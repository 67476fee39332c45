// Colours as the window design stores them (0x00BBGGRR) and the tool's dark palette.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

class QWidget;

namespace rkx {

// 0x00BBGGRR to QColor; the "no colour" value maps to a transparent colour.
QColor FromDesignColour(std::uint32_t bbggrr);

inline constexpr std::uint32_t kWindowColour = 0x3C3C3C;
inline constexpr std::uint32_t kPowerNoticeColour = 0x3E2EFC;
inline constexpr std::uint32_t kSearchingPanelColour = 0x80FFFF;
inline constexpr std::uint32_t kShortcutsColour = 0xC0C0C0;  // silver
inline constexpr std::uint32_t kSplashColour = 0x0080FF;     // orange: red FF, green 80

// Fills `widget` with `bbggrr` and gives it readable text on that background.
void PaintBackground(QWidget& widget, std::uint32_t bbggrr);

// The dark look of the working windows: group boxes, buttons, edits and lists.
QString DarkStyleSheet();

}  // namespace rkx
