/*
 * Holds the fixed positions of the panel's parts for three screen classes, 960 x 640, 1136 x 640
 * and 1024 x 768. Layouts() builds the table once and returns the same vector afterwards, while
 * the helpers fill in what the classes share: LCD size, button labels, button diameters and button
 * order. Round controls are given by centre and diameter, but rectangles by top left corner and
 * size, so the two must not be mixed when a value is moved.
 */
#include "assets/Layout.h"

namespace velmora::assets {
namespace {

constexpr float kSmall = 64;
constexpr float kSwitch = 130;

Rect LcdAt(float x, float y) {
    return {x, y, static_cast<float>(kLcdWidth), static_cast<float>(kLcdHeight)};
}

// The virtual buttons in the panel table's order: switch, channel down and up, scan, replay,
// private, camera, share, colour.
std::vector<RoundPlace> Buttons(const float (&centres)[9][2], LabelSide colourLabel) {
    // The labels pair with the centres by index alone, so a change of order here must be made in
    // the three centre tables too.
    const char* labels[9] = {"POWER",   "CH -",   "CH +",  "SCAN",  "REPLAY",
                             "PRIVATE", "CAMERA", "SHARE", "COLOUR"};
    std::vector<RoundPlace> buttons;
    for (int i = 0; i < 9; ++i) {
        // Index 0, the switch, is 130 across and the others 64. Only index 8, the colour button,
        // takes its label side from the caller.
        buttons.push_back({labels[i], centres[i][0], centres[i][1], i == 0 ? kSwitch : kSmall,
                           i == 8 ? colourLabel : LabelSide::Below});
    }
    return buttons;
}

}  // namespace

const std::vector<ClassLayout>& Layouts() {
    // Initialised on the first call only, and the vector is not changed afterwards, so references
    // to its elements stay valid; the rack jobs rely on that.
    static const std::vector<ClassLayout> layouts = [] {
        std::vector<ClassLayout> all;
        {
            ClassLayout l;
            l.rackFile = "rack_960.png";
            l.width = 960;
            l.height = 640;
            l.screen = {76, 40, 304, 272};  // 38, 20, 152 x 136 points at 2 pixels a point
            l.lcd = LcdAt(415, 61);
            l.ledY = 38;
            l.ledDownloadX = 425;
            l.ledUploadX = 768;
            l.countsRight = 863;
            // The sums turn a top left corner into a centre by adding half the diameter: 785 + 64
            // = 849 and 360 + 64 = 424 for a knob 128 across.
            l.knob = {"VOLUME", 785 + 64, 360 + 64, 128, LabelSide::Above};
            l.talk = {"TALK", 850, 560, 96, LabelSide::Above};
            const float c[9][2] = {{470, 272}, {575, 272}, {650, 272}, {725, 272}, {800, 272},
                                   {875, 272}, {895, 180}, {895, 100}, {650, 30}};
            // No colour label here: the button centred at y 30 reaches down to 62, and the LCD
            // already starts at 61.
            l.buttons = Buttons(c, LabelSide::None);
            l.grille = {48, 352, 336, 236};
            l.badge = {430, 430, 330, 90};
            all.push_back(l);
        }
        {
            ClassLayout l;
            l.rackFile = "rack_1136.png";
            l.width = 1136;
            l.height = 640;
            l.screen = {78, 44, 302, 272};  // 39, 22, 151 x 136 points
            l.lcd = LcdAt(429, 65);
            l.ledY = 41;
            l.ledDownloadX = 435;
            l.ledUploadX = 778;
            l.countsRight = 873;
            l.knob = {"VOLUME", 920 + 64, 175 + 64, 128, LabelSide::Below};
            l.talk = {"TALK", 1000, 540, 128, LabelSide::Above};
            const float c[9][2] = {{480, 270},  {595, 270}, {680, 270}, {760, 270}, {840, 270},
                                   {1030, 130}, {935, 130}, {1030, 50}, {935, 50}};
            l.buttons = Buttons(c, LabelSide::Below);
            l.grille = {50, 352, 336, 236};
            l.badge = {440, 420, 420, 100};
            all.push_back(l);
        }
        {
            ClassLayout l;
            l.rackFile = "rack_1024.png";
            l.width = 1024;
            l.height = 768;
            l.screen = {75, 41, 305, 274};  // in points, one pixel a point
            l.lcd = LcdAt(441, 70.5f);
            l.ledY = 47;
            l.ledDownloadX = 450;
            l.ledUploadX = 790;
            l.countsRight = 890;
            // Half of 160 is added this time, which puts the centre at 310, 665, level with the
            // talk button.
            l.knob = {"VOLUME", 230 + 80, 585 + 80, 160, LabelSide::Above};
            l.talk = {"TALK", 130, 665, 128, LabelSide::Above};
            const float c[9][2] = {{500, 290}, {615, 290}, {695, 290}, {775, 290}, {855, 290},
                                   {935, 290}, {935, 210}, {935, 130}, {935, 50}};
            l.buttons = Buttons(c, LabelSide::Below);
            l.grille = {450, 392, 530, 200};
            l.badge = {450, 612, 530, 100};
            all.push_back(l);
        }
        return all;
    }();
    return layouts;
}

}  // namespace velmora::assets
