#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <thread>

namespace velmora::platform::gst {

// The media system's own thread: it runs the bus handlers of every pipeline and the
// work handed to it, so callbacks never arrive on the main thread and pipelines can be
// stopped from it (a streaming thread may not stop its own pipeline).
class BusThread {
  public:
    BusThread();
    ~BusThread();
    BusThread(const BusThread&) = delete;
    BusThread& operator=(const BusThread&) = delete;

    // Any thread. The handler runs on this thread for each message of the pipeline's bus
    // until it answers false or the watch is removed; it owns what it captures.
    GSource* Watch(GstElement* pipeline, std::function<bool(GstMessage*)> handler);
    // Any thread. Removes a watch or a delayed task: after it returns, its handler is
    // never started again.
    static void Unwatch(GSource* watch);
    // Any thread. Runs the task on this thread.
    void Invoke(std::function<void()> task);
    // Any thread. Runs the task on this thread once the delay has passed, unless the
    // answered source is removed with Unwatch first.
    GSource* After(std::chrono::milliseconds delay, std::function<void()> task);

  private:
    GMainContext* context_;
    GMainLoop* loop_;
    std::thread thread_;
};

}  // namespace velmora::platform::gst
