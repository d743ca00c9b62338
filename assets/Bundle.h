#pragma once

#include <string>

#include "assets/Canvas.h"
#include "assets/Layout.h"

namespace velmora::assets {

// The fonts the generator draws with, all from Debian's font packages.
struct Fonts {
    std::string label;  // condensed bold sans for engraved labels
    std::string brand;  // the maker's name
    std::string pixel;  // the pixel font of the LCD and the bitmap fonts
};

enum class Theme { Blue, Orange, Green };
Colour ThemeColour(Theme theme);  // the backlight of that theme

Canvas DrawRack(const ClassLayout& layout, const Fonts& fonts);

// The front panel's themed and plain controls. Sizes are the drawn sizes in the panel
// tables (or twice them, for the images the box filters linearly).
Canvas DrawLcd(const Theme* theme);  // nullptr: switched off
Canvas DrawSwitch(const Theme* theme);
enum class TalkLook { Off, Recording };
Canvas DrawTalk(Theme theme, const Fonts& fonts);
Canvas DrawTalk(TalkLook look, const Fonts& fonts);

enum class Icon { ChannelDown, ChannelUp, Scan, Replay, Private, Camera, Share, Colour };
enum class Face { Up, Pressed };  // the "_su" and "_giu" looks
Canvas DrawButton(Icon icon, Face face, int size);

// Fifteen cells of 192 x 192 side by side, the knob turned a step further in each.
Canvas DrawKnobStrip();

enum class LedLook { Off, GreenDim, Green, RedDim, Red };
Canvas DrawLed(LedLook look);  // 16 x 16

Canvas DrawProgressFrame();  // 104 x 6: the bar sits 4 in from the sides, 2 from the top
Canvas DrawProgressBar();    // 96 x 2

enum class TabLook { Plain, Warning };
Canvas DrawTab(const std::string& text, TabLook look, const Fonts& fonts);            // 92 x 24
Canvas DrawAnswerButton(const std::string& text, Colour colour, const Fonts& fonts);  // 64 x 32

Canvas DrawIgnoreListIcon();                  // the ignore table's row image
Canvas DrawSharePicture(const Fonts& fonts);  // 256 x 256, the picture of the wall post

// The bitmap fonts in the engine's layout, plain or with a drop shadow.
enum class FontLook { Plain, Shadowed };
Canvas DrawBitmapFont(const Fonts& fonts, FontLook look);

}  // namespace velmora::assets
