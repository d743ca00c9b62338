/*
 * Turns pointer drags on the knob into volume steps of a tenth, and moves the channel one place at
 * a time. UpdateVolumeKnob keeps the grab and its anchor in VolumeKnob between frames and calls
 * ShowKnobVolume only after a change. ScanStep goes through StepChannel, as the channel buttons
 * do, so both wrap and lock in the same way.
 */
#include "box/KnobAndScan.h"

#include <cstdlib>

#include "box/FrontPanel.h"
#include "platform/engine/Engine.h"
#include "server/channel/ChannelInfo.h"
#include "ui/ImagesAndSounds.h"

namespace velmora {
namespace {

constexpr int kDragStep = 30;
constexpr float kLoudest = 1.5F;

// One tenth up or down, computed in double precision and kept in single precision.
void StepVolume(float& volume, double tenth) {
    volume = static_cast<float>(static_cast<double>(volume) + tenth);
}

// Right or up is louder, left or down quieter, and the horizontal distance is tested first. A step
// sets one anchor coordinate to the pointer's, so a pointer held still returns at the first test
// on the next frame. From anchor (200, 600), a pointer at (165, 595) lowers the volume once and
// leaves anchorX at 165.
void DragKnob(VolumeKnobRecord& knob, int x, int y) {
    if (x == knob.anchorX || y == knob.anchorY) {
        return;
    }
    if (std::abs(x - knob.anchorX) >= kDragStep) {
        if (x < knob.anchorX) {
            if (knob.volume > 0) {
                StepVolume(knob.volume, -0.1);
            }
            knob.anchorX = x;
        } else {
            if (knob.volume < kLoudest) {
                StepVolume(knob.volume, 0.1);
            }
            knob.anchorY = y;
        }
    } else if (std::abs(y - knob.anchorY) >= kDragStep) {
        if (y < knob.anchorY) {
            if (knob.volume < kLoudest) {
                StepVolume(knob.volume, 0.1);
            }
            knob.anchorY = y;
        } else {
            if (knob.volume > 0) {
                StepVolume(knob.volume, -0.1);
            }
            knob.anchorX = x;
        }
    }
}

}  // namespace

void UpdateVolumeKnob(AppContext& context) {
    platform::Engine& engine = *context.platform.engine;
    VolumeKnobRecord& knob = context.VolumeKnob;
    const float before = knob.volume;
    if (engine.GetPointerState() != 1) {
        knob.dragging = 0;
    } else {
        const int x = static_cast<int>(engine.GetPointerX());
        const int y = static_cast<int>(engine.GetPointerY());
        if (knob.dragging == 0) {
            // 0 is no sprite at all, never the knob.
            const int under = engine.FindSpriteAt(static_cast<float>(x), static_cast<float>(y));
            if (under != 0 && under == knob.spriteId) {
                knob.dragging = 1;
                knob.anchorX = x;
                knob.anchorY = y;
                return;
            }
        } else {
            DragKnob(knob, x, y);
        }
    }
    if (knob.volume != before) {
        ShowKnobVolume(context);
    }
}

void ScanStep(AppContext& context) {
    AppStateRecord& state = context.AppState;
    StepChannel(context, 1);
    // Compared after the step, so a target equal to the starting channel is found only after a
    // full round of 99 steps.
    if (state.channel == state.scanTarget) {
        PlaySoundByName(context, "scelta", 40, 0);
        state.scanTarget = 0;
        RequestChannelInfo(context, 1);
    } else {
        RequestChannelInfo(context, 2);
    }
    context.RefreshScreen = 1;
}

void StepChannel(AppContext& context, int step) {
    AppStateRecord& state = context.AppState;
    int channel = state.channel + step;
    // Wrapped in a local variable, so 0 or 100 is not stored even for a moment: 99 + 1 gives 1,
    // and 1 - 1 gives 99.
    if (channel < 1) {
        channel = 99;
    } else if (channel > 99) {
        channel = 1;
    }
    state.channel = channel;
    state.privateUnlocked = 0;
}

}  // namespace velmora
