/*
 * Turns GStreamer's messages and samples into plain text and owned memory for the rest of the
 * media system, and answers how much room is left for a file. Errors are logged and handed back as
 * text in one step, and the copied pictures no longer depend on the pipeline they came from.
 */
#include "platform/media/gst/GstCore.h"

#include <gst/video/video.h>
#include <sys/statvfs.h>

#include <cstring>

namespace velmora::platform::gst {

void MediaCore::Write(std::string_view call, std::string_view detail) const {
    std::string line(call);
    line += ": ";
    line += detail;
    log->Write(line);
}

std::string MediaCore::WriteError(std::string_view call, GstMessage* message) const {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    // The text is copied here because the error it comes from is freed below.
    std::string text = error != nullptr ? error->message : "unknown error";
    Write(call, text + " (" + (debug != nullptr ? debug : "") + ")");
    g_clear_error(&error);
    g_free(debug);
    return text;
}

std::uint64_t MediaCore::FreeSpace(const std::string& path) const {
    if (options.freeSpace) {
        return options.freeSpace(path);
    }
    // "movies/a.mp4" gives "movies/". A bare "a.mp4" has no slash, so npos + 1 wraps to 0, the
    // folder is empty and "." is asked instead.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    struct statvfs info {};
    if (statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) {
        return UINT64_MAX;  // unknown: never ends a recording on its own
    }
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

VideoFrame FrameFromSample(GstSample* sample) {
    VideoFrame frame;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer == nullptr || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
        return frame;
    }
    GstVideoFrame mapped;
    if (!gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ)) {
        return frame;
    }
    frame.width = GST_VIDEO_FRAME_WIDTH(&mapped);
    frame.height = GST_VIDEO_FRAME_HEIGHT(&mapped);
    // Four bytes a pixel: the sample must be in a packed format such as the RGBA that the player's
    // caps demand.
    const auto rowBytes = static_cast<std::size_t>(frame.width) * 4;
    frame.rgba.resize(rowBytes * frame.height);
    const auto* pixels = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0);
    // Rows are copied one by one because the stride may exceed the row's own bytes; the owned
    // frame has no padding.
    for (int row = 0; row < frame.height; ++row) {
        std::memcpy(frame.rgba.data() + row * rowBytes, pixels + row * stride, rowBytes);
    }
    gst_video_frame_unmap(&mapped);
    return frame;
}

}  // namespace velmora::platform::gst
