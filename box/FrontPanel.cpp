/*
 * Creates the fixed sprites and "talk", then changes their looks by name as the box is switched
 * on, off or to another theme. BuildFrontPanel has to come first, and the two functions that dress
 * the panel also need "bottone_onoff", which the main panel creates afterwards.
 * AppState.colourTheme picks the images; VolumeKnob carries the volume, cell and sprite id used by
 * ShowKnobVolume.
 */
#include "box/FrontPanel.h"

#include "core/ServiceController.h"
#include "platform/engine/Engine.h"
#include "platform/types/ScreenClass.h"
#include "ui/NameLayer.h"

namespace velmora {
namespace {

struct PanelLayout {
    float knobX;
    float knobY;
    float knobSize;
    float lcdX;
    float lcdY;
    int talkX;
    int talkY;
    int talkSize;
};

constexpr PanelLayout kPanel480{785, 360, 128, 415, 61, 850, 560, 96};
constexpr PanelLayout kPanel568{920, 175, 128, 429, 65, 1000, 540, 128};
constexpr PanelLayout kPanelLarger{230, 585, 160, 441, 70.5F, 130, 665, 128};

constexpr int kKnobCell = 192;
constexpr int kKnobCells = 15;

// The theme of the stored index; one outside the themes reads as theme 0.
const ColourTheme& CurrentTheme(const AppContext& context) {
    const int index = context.AppState.colourTheme;
    const bool known = index >= 0 && index < static_cast<int>(context.ColourThemes.size());
    return context.ColourThemes[known ? index : 0];
}

// The three themed elements: the LCD face, the on/off switch and "talk".
void DressThemedElements(AppContext& context, const std::string& lcd, const std::string& onoff,
                         const std::string& talkUp, const std::string& talkDown) {
    platform::Engine& engine = *context.platform.engine;
    engine.SetSpriteImage(SpriteIdByName(context, "lcd"), ImageIdByName(context, lcd));
    const int onoffIndex = VirtualButtonIndexByName(context, "bottone_onoff");
    engine.SetVirtualButtonImageUp(onoffIndex, ImageIdByName(context, onoff));
    engine.SetVirtualButtonImageDown(onoffIndex, ImageIdByName(context, onoff));
    const int talkIndex = VirtualButtonIndexByName(context, "talk");
    engine.SetVirtualButtonImageUp(talkIndex, ImageIdByName(context, talkUp));
    engine.SetVirtualButtonImageDown(talkIndex, ImageIdByName(context, talkDown));
}

}  // namespace

void BuildFrontPanel(AppContext& context) {
    const PanelLayout layout =
        platform::ByScreenClass(context.AppState.screenLong, kPanel480, kPanel568, kPanelLarger);
    VolumeKnobRecord& knob = context.VolumeKnob;
    knob = VolumeKnobRecord{};
    knob.volume = 0.8F;
    knob.frame = 5;

    // The id must be stored and the image divided into cells before ShowKnobVolume runs, because
    // that sets a frame on this sprite; it turns the 0.8 above into cell 8.
    knob.spriteId = SpriteByName(context, "_volume", "volume", layout.knobX, layout.knobY,
                                 layout.knobSize, layout.knobSize, 50, 1);
    context.platform.engine->SetSpriteAnimation(knob.spriteId, kKnobCell, kKnobCell, kKnobCells);
    ShowKnobVolume(context);

    SpriteByName(context, "sfondo", "_sfondo", 0, 0,
                 static_cast<float>(context.AppState.virtualWidth),
                 static_cast<float>(context.AppState.virtualHeight), 490, 1);
    SpriteByName(context, "lcd", "lcd_spento", layout.lcdX, layout.lcdY, -1, -1, 500, 1);
    const std::string& talkOff = CurrentTheme(context).talkOffImage;
    VirtualButtonByName(context, "talk", layout.talkX, layout.talkY, layout.talkSize, talkOff,
                        talkOff, 255, 1);
}

// The corrected index is written back through the reference, so the stored theme is in range
// afterwards. With three themes and index 2, keep 0 makes it 3, which wraps to 0.
void ApplyColourTheme(AppContext& context, int keep) {
    int& index = context.AppState.colourTheme;
    if (keep == 0) {
        index += 1;
    }
    if (index < 0 || index >= static_cast<int>(context.ColourThemes.size())) {
        index = 0;
    }
    const ColourTheme& theme = context.ColourThemes[index];
    DressThemedElements(context, theme.lcdImage, theme.switchImage, theme.talkImage,
                        theme.talkRecImage);
}

// Only "talk" still follows the theme here: its off image comes from CurrentTheme, while the LCD
// and the switch use fixed images.
void ShowSwitchedOff(AppContext& context) {
    const std::string& talkOff = CurrentTheme(context).talkOffImage;
    DressThemedElements(context, "lcd_spento", "switch_off", talkOff, talkOff);
}

void ShowKnobVolume(AppContext& context) {
    VolumeKnobRecord& knob = context.VolumeKnob;
    // A step of a tenth down from a volume just above 0 lands below it. The correction comes
    // before the cell is cut and before CambiaRadioVolume, which is given no volume as an
    // argument.
    if (knob.volume < 0) {
        knob.volume = 0;
    }
    // The cell is cut from the single-precision product, as the knob's steps are.
    const float tenths = knob.volume * 10.0F;
    // Volumes under 0.1 show cell 1, so silence does not ask for cell 0. From 0.1 up the fraction
    // is dropped: 0.75 gives 7.5 and so cell 7.
    knob.frame = static_cast<double>(knob.volume) < 0.1 ? 1 : static_cast<int>(tenths);
    context.serviceController->CambiaRadioVolume();
    context.platform.engine->SetSpriteFrame(knob.spriteId, knob.frame);
}

}  // namespace velmora
