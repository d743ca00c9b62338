#pragma once

#include <string>
#include <vector>

#include "assets/Shapes.h"

namespace velmora::assets {

enum class LabelSide { Below, Above, None };

// A round control of the panel: a virtual button, the knob or "talk", by centre and diameter.
struct RoundPlace {
    std::string label;
    float cx = 0, cy = 0, diameter = 0;
    LabelSide side = LabelSide::Below;
};

// Where the panel tables put things on one screen class, in virtual pixels. The rack leaves
// these places for the elements drawn over (or, for the LCD, behind) it.
struct ClassLayout {
    std::string rackFile;
    int width = 0, height = 0;
    Rect screen;     // the little video screen: the preview rectangle times pixels per point
    Rect lcd;        // the LCD sprite, which lies behind the rack and shows through it
    float ledY = 0;  // top of both 16 x 16 LEDs
    float ledDownloadX = 0, ledUploadX = 0;
    float countsRight = 0;  // right edge of the "TX:" count
    RoundPlace knob;
    RoundPlace talk;
    std::vector<RoundPlace> buttons;
    Rect grille;  // speaker grille
    Rect badge;   // maker's plate
};

// The LCD faces' own size; the sprite takes it.
constexpr int kLcdWidth = 450;
constexpr int kLcdHeight = 160;

const std::vector<ClassLayout>& Layouts();

}  // namespace velmora::assets
