#include "platform/media/gst/BusThread.h"

namespace velmora::platform::gst {
namespace {

using Handler = std::function<bool(GstMessage*)>;
using Task = std::function<void()>;

gboolean RunHandler(GstBus*, GstMessage* message, gpointer data) {
    return (*static_cast<Handler*>(data))(message) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

gboolean RunTask(gpointer data) {
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data) {
    delete static_cast<Task*>(data);
}

}  // namespace

BusThread::BusThread() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
    // The thread holds its own references: it may outlive this object when the last
    // owner lets go of it on this very thread.
    thread_ = std::thread([context = g_main_context_ref(context_), loop = g_main_loop_ref(loop_)] {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        g_main_context_pop_thread_default(context);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    });
}

BusThread::~BusThread() {
    // Quitting from inside the loop also covers a loop that has not started running yet.
    Invoke([loop = loop_] { g_main_loop_quit(loop); });
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

GSource* BusThread::Watch(GstElement* pipeline, std::function<bool(GstMessage*)> handler) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GSource* source = gst_bus_create_watch(bus);
    gst_object_unref(bus);
    // A bus watch calls its callback as a GstBusFunc; GLib's API takes it as GSourceFunc.
    auto callback = reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(+RunHandler));
    g_source_set_callback(source, callback, new Handler(std::move(handler)),
                          [](gpointer data) { delete static_cast<Handler*>(data); });
    g_source_attach(source, context_);
    return source;
}

void BusThread::Unwatch(GSource* watch) {
    if (watch != nullptr) {
        g_source_destroy(watch);
        g_source_unref(watch);
    }
}

void BusThread::Invoke(std::function<void()> task) {
    g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, RunTask, new Task(std::move(task)),
                               DeleteTask);
}

GSource* BusThread::After(std::chrono::milliseconds delay, std::function<void()> task) {
    GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
    g_source_set_callback(source, RunTask, new Task(std::move(task)), DeleteTask);
    g_source_attach(source, context_);
    return source;
}

}  // namespace velmora::platform::gst
