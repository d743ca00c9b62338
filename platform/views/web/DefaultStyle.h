#pragma once

namespace velmora::platform {

// The style every page starts from, before its own: the usual rendering of HTML's
// elements. Elements that only scripts, forms or other documents give meaning to are not
// shown.
extern const char* const kDefaultStyle;

}  // namespace velmora::platform
