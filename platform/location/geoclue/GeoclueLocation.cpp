/*
 * Runs GeoClue's asynchronous client on a private GLib loop and passes its positions to the main
 * run loop. The main thread owns the callback in current_ and queues its starts, stops and
 * shutdown with OnLibraryThread; the library's thread carries them out on Session. A start first
 * releases the previous request or client, and Answered keeps a new client only if its request is
 * still the current one. Destruction waits briefly for outstanding answers before joining the
 * thread.
 */
#include "platform/location/geoclue/GeoclueLocation.h"

#include <geoclue.h>

#include <utility>

#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"

namespace velmora::platform {

// What the library's thread works with. Its fields are touched on that thread only, after
// construction.
struct GeoclueLocation::Session {
    std::string desktopId;
    std::shared_ptr<RunLoop> runLoop;
    std::shared_ptr<Log> log;
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    // The request being made or the client giving positions, and where they go.
    GCancellable* cancellable = nullptr;
    GClueSimple* simple = nullptr;
    std::weak_ptr<Reports> reports;
    int pending = 0;  // requests whose answer has not come yet
    bool quitting = false;

    ~Session() {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
};

namespace {

using Session = GeoclueLocation::Session;

// Bounds the time the destructor gives to requests still unanswered.
constexpr guint kQuitDelayMs = 200;

// Runs work on the library's thread.
template <typename Work>
void OnLibraryThread(const std::shared_ptr<Session>& session, Work work) {
    // Owns a reference to the session until the work has run; GLib calls the deleting function
    // afterwards. The work is queued, so calls from the main thread return at once.
    struct Call {
        std::shared_ptr<Session> session;
        Work work;
    };
    g_main_context_invoke_full(
        session->context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* call = static_cast<Call*>(data);
            call->work(call->session);
            return G_SOURCE_REMOVE;
        },
        new Call{session, std::move(work)}, [](gpointer data) { delete static_cast<Call*>(data); });
}

// Called whenever either condition may have become true: at shutdown and after each answer.
// Leaving with a request pending would leave its answer undelivered on this context.
void QuitWhenIdle(Session& session) {
    if (session.quitting && session.pending == 0) {
        g_main_loop_quit(session.loop);
    }
}

void Report(Session& session) {
    GClueLocation* location = gclue_simple_get_location(session.simple);
    if (location == nullptr) {
        return;
    }
    PostLocation(*session.runLoop, session.reports,
                 {gclue_location_get_latitude(location), gclue_location_get_longitude(location)});
}

// Ends whichever stage the session is in, and does nothing when there is none. Clearing
// cancellable also makes the answer to an outstanding request count as stale. The signal handler
// carries a bare session pointer, so it is disconnected before the client is let go.
void Release(Session& session) {
    if (session.cancellable != nullptr) {
        g_cancellable_cancel(session.cancellable);
        g_clear_object(&session.cancellable);
    }
    if (session.simple != nullptr) {
        g_signal_handlers_disconnect_by_data(session.simple, &session);
        g_clear_object(&session.simple);
    }
}

// Holds its own reference to the cancellable, so the address cannot be reused by a later request
// while Answered still has to compare it.
struct Request {
    std::shared_ptr<Session> session;
    GCancellable* cancellable;
};

void Answered(GObject*, GAsyncResult* result, gpointer data) {
    // Frees the request on every path and keeps the session alive until the answer is handled.
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    Session& session = *request->session;
    --session.pending;
    GError* error = nullptr;
    GClueSimple* simple = gclue_simple_new_finish(result, &error);
    // After a stop, session.cancellable is null; after a restart it is another object. Both make
    // this answer stale.
    const bool current = request->cancellable == session.cancellable;
    g_object_unref(request->cancellable);
    if (simple == nullptr) {
        // Cancellation is the normal result of a stop or restart, so it is not logged.
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            session.log->Write(std::string("location: GeoClue gives no position: ") +
                               error->message);
        }
        g_error_free(error);
    } else if (!current) {
        // The client was created before the cancellation took hold; nobody wants it now.
        g_object_unref(simple);
    } else {
        session.simple = simple;
        g_signal_connect_swapped(
            simple, "notify::location",
            G_CALLBACK(+[](gpointer data) { Report(*static_cast<Session*>(data)); }), &session);
        // The signal tells only of later changes, so the position the client already has is
        // reported here.
        Report(session);
    }
    QuitWhenIdle(session);
}

}  // namespace

GeoclueLocation::GeoclueLocation(std::string desktopId, std::shared_ptr<RunLoop> runLoop,
                                 std::shared_ptr<Log> log)
    : session_(std::make_shared<Session>()) {
    session_->desktopId = std::move(desktopId);
    session_->runLoop = std::move(runLoop);
    session_->log = std::move(log);
    // Started after the fields are set, as the thread may use them from then on. Its copy of the
    // pointer keeps context and loop alive until the thread ends.
    thread_ = std::thread([session = session_] {
        // Makes the library's asynchronous answers arrive on this context rather than the main
        // thread's default one.
        g_main_context_push_thread_default(session->context);
        g_main_loop_run(session->loop);
        // What the released objects hand back to this context as they go (the ends of
        // their bus subscriptions) runs before the context goes.
        while (g_main_context_iteration(session->context, FALSE)) {
        }
        g_main_context_pop_thread_default(session->context);
    });
}

GeoclueLocation::~GeoclueLocation() {
    // Comes first, so that positions already posted to the main run loop find their callback gone.
    current_.reset();
    OnLibraryThread(session_, [](const std::shared_ptr<Session>& session) {
        Release(*session);
        session->quitting = true;
        QuitWhenIdle(*session);
        // A request still waiting for its first fix may never hear of its cancellation:
        // the thread ends after a moment all the same.
        GSource* deadline = g_timeout_source_new(kQuitDelayMs);
        g_source_set_callback(
            deadline,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            session->loop, nullptr);
        g_source_attach(deadline, session->context);
        // The context holds its own reference once the source is attached.
        g_source_unref(deadline);
    });
    thread_.join();
}

void GeoclueLocation::StartUpdatingLocation(double accuracyMetres, Reports reports) {
    current_ = std::make_shared<Reports>(std::move(reports));
    // From 1000 metres upwards a city-level position is enough: 3000 asks for city, 100 for exact.
    const GClueAccuracyLevel level =
        accuracyMetres >= 1000 ? GCLUE_ACCURACY_LEVEL_CITY : GCLUE_ACCURACY_LEVEL_EXACT;
    // Only a weak reference crosses to the other thread, so a stop or restart on the main thread
    // takes effect without waiting for it.
    OnLibraryThread(session_, [reports = std::weak_ptr<Reports>(current_),
                               level](const std::shared_ptr<Session>& session) {
        Release(*session);
        session->reports = reports;
        session->cancellable = g_cancellable_new();
        // Counted before the request is made; Answered takes it off again, whether it succeeded,
        // failed or was cancelled.
        ++session->pending;
        gclue_simple_new(session->desktopId.c_str(), level, session->cancellable, Answered,
                         new Request{session, G_CANCELLABLE(g_object_ref(session->cancellable))});
    });
}

void GeoclueLocation::StopUpdatingLocation() {
    current_.reset();
    OnLibraryThread(session_, [](const std::shared_ptr<Session>& session) { Release(*session); });
}

}  // namespace velmora::platform
