// Colours as the window design stores them (0x00BBGGRR) and the tool's dark palette.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

class QWidget;

namespace rkx {

// 0x00BBGGRR colour values, as the window's design stores them.
using Colour = std::uint32_t;
inline constexpr Colour kColourNone = 0x1FFFFFFF;

// A panel's gradient: top half from `color` to `colorTo`, bottom half from `colorMirror`
// to `colorMirrorTo` (or one gradient when the mirror is kColourNone), and its border.
struct PanelFill {
    Colour color = 0;
    Colour colorTo = 0;
    Colour colorMirror = 0;
    Colour colorMirrorTo = 0;
    Colour border = 0;
    bool operator==(const PanelFill&) const = default;
};

// The dashboard's fill says at a glance whether the link is online.
inline constexpr PanelFill kOnlineFill{0x5D5D5D, 0x3C3C3C, 0x3C3C3C, 0x626262, 0};
inline constexpr PanelFill kOfflineFill{0x3E2EFC, 0x2020FF, 0x2020FF, 0x3E2EFC, 0};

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
