#pragma once

#include <memory>

#include "platform/views/FontFiles.h"
#include "platform/views/web/TypeFaces.h"

namespace litehtml {
class context;
}

namespace velmora::platform {

class Log;

// What every web view shares: the faces pages are set in and the default style sheet,
// parsed once. Main thread only.
class WebEngine {
  public:
    WebEngine(FontFiles files, std::shared_ptr<Log> log);
    ~WebEngine();
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;

    TypeFaces& Faces() { return faces_; }
    litehtml::context& StyleContext() { return *context_; }
    Log& Diagnostics() { return *log_; }

  private:
    std::shared_ptr<Log> log_;
    TypeFaces faces_;
    std::unique_ptr<litehtml::context> context_;
};

}  // namespace velmora::platform
