#pragma once

#include <memory>
#include <string>

#include "core/AppContext.h"
#include "platform/engine/Engine.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TestServices.h"
#include "ui/NameLayer.h"

namespace velmora::testing {

// A fresh context over the real engine with the null renderer and a bundle folder of
// its own.
struct UiFixture {
    TempDir bundle;
    TempDir data;
    std::shared_ptr<platform::CapturedLog> log = std::make_shared<platform::CapturedLog>();
    std::shared_ptr<platform::Engine> engine = std::make_shared<platform::Engine>(
        platform::EngineConfig{bundle.Path().string(), (data.Path() / "write").string(), log});
    TestServices services{{.log = log, .engine = engine}};
    AppContext ctx{Settings{}, services.platform};
    platform::Engine& e = *engine;

    // Writes a one-colour PNG into the bundle and loads it under the name.
    int Image(const std::string& name, int width, int height) {
        WritePng(bundle / (name + ".png"), width, height, {255, 255, 255, 255});
        return LoadImageByName(ctx, name, name + ".png");
    }
};

}  // namespace velmora::testing
