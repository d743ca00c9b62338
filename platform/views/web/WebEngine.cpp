/*
 * Sets up the faces and the litehtml context that pages share, loading the default style sheet
 * here so that no page parses it again.
 */
#include "platform/views/web/WebEngine.h"

#include <litehtml.h>

#include "platform/views/web/DefaultStyle.h"

namespace velmora::platform {

WebEngine::WebEngine(FontFiles files, std::shared_ptr<Log> log)
    : log_(log),
      faces_(std::move(files), std::move(log)),
      context_(std::make_unique<litehtml::context>()) {
    context_->load_master_stylesheet(kDefaultStyle);
}

WebEngine::~WebEngine() = default;

}  // namespace velmora::platform
