#pragma once

#include <string>

namespace velmora::platform::gst {

// True when the QuickTime file at path is whole: its top-level boxes tile the file
// exactly and one of them is the movie box, which the muxer writes last. A file cut
// short, removed or never finished answers false.
bool IsCompleteMovieFile(const std::string& path);

}  // namespace velmora::platform::gst
