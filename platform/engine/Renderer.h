#pragma once

#include "platform/engine/Scene.h"

namespace velmora::platform {

// Draws the engine's scene. Main thread only. The engine calls DrawFrame then, after the
// overlay painter has run, Present, once per Sync.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Clears to the scene's colour and draws every visible sprite and text, back to front
    // (larger depth first; at equal depth sprites before texts, then in order of ID), then
    // the visible virtual buttons over everything, all at the virtual resolution
    // letterboxed into the output.
    virtual void DrawFrame(const Scene& scene) = 0;
    virtual void Present() = 0;

    // The image is gone; whatever the renderer built from it can go too.
    virtual void ReleaseImage(int imageId) = 0;

    // True when frames reach a real screen, which the engine then paces at its sync rate.
    virtual bool ShowsFrames() const = 0;
    // Whether Present waits for the display's refresh (where it can at all).
    virtual void SetWaitForRefresh(bool wait) = 0;
};

// Draws nothing, never waits: for tests and --headless.
class NullRenderer final : public Renderer {
  public:
    void DrawFrame(const Scene&) override {}
    void Present() override {}
    void ReleaseImage(int) override {}
    bool ShowsFrames() const override { return false; }
    void SetWaitForRefresh(bool) override {}
};

}  // namespace velmora::platform
