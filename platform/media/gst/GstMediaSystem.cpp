/*
 * Lists capture devices, opens them as inputs and makes the sessions, recorders and players that
 * share one media core. The options decide for each kind whether devices come from a fixed test
 * table, from the device monitor or from nowhere. Monitor devices are remembered by id when they
 * are listed, and an input can be made only from a remembered one, so listing has to come before
 * CreateInput. The volume lives in the core, where new players read it and living ones are told of
 * changes.
 */
#include <algorithm>
#include <mutex>

#include "platform/media/gst/GstCore.h"
#include "platform/media/gst/GstMedia.h"
#include "platform/media/gst/GstPlayer.h"
#include "platform/media/gst/GstRecorder.h"
#include "platform/media/gst/GstSession.h"

namespace velmora::platform {

GstMediaOptions MediaOptionsFromSettings(const std::string& camera, const std::string& microphone,
                                         const std::string& soundOutput) {
    // Only the exact words count: an empty or misspelt setting falls through to automatic.
    // "failing" cannot be chosen here, only set in the options directly.
    auto choice = [](const std::string& word) {
        return word == "test"   ? DeviceChoice::test
               : word == "none" ? DeviceChoice::none
                                : DeviceChoice::automatic;
    };
    GstMediaOptions options;
    options.camera = choice(camera);
    options.microphone = choice(microphone);
    options.soundOutput = soundOutput == "none" ? SoundOutput::none : SoundOutput::automatic;
    return options;
}

namespace gst {
namespace {

struct TestDevice {
    CaptureDevice device;
    const char* factory;
    const char* patternProperty;
    int pattern;
};

// Two cameras with different pictures, so a toggle shows, and one microphone.
const TestDevice kTestDevices[] = {
    {{"test-camera-back", "Test camera (bars)", MediaKind::video, CameraPosition::back},
     "videotestsrc",
     "pattern",
     0},
    {{"test-camera-front", "Test camera (ball)", MediaKind::video, CameraPosition::front},
     "videotestsrc",
     "pattern",
     18},
    {{"test-microphone", "Test microphone (sine)", MediaKind::audio, CameraPosition::unspecified},
     "audiotestsrc",
     "wave",
     0},
};

// Setting the property from text lets one line serve both "pattern" and "wave", which are enums of
// different types. Answers null when the element's plugin is not installed.
GstElement* MakeTestSource(const TestDevice& test) {
    GstElement* source = gst_element_factory_make(test.factory, nullptr);
    if (source != nullptr) {
        g_object_set(source, "is-live", TRUE, nullptr);
        gst_util_set_object_arg(G_OBJECT(source), test.patternProperty,
                                std::to_string(test.pattern).c_str());
    }
    return source;
}

// A device without properties, or without an "is-default" entry, counts as not default, since the
// lookup leaves the variable untouched when it finds nothing.
bool IsDefault(GstDevice* device) {
    GstStructure* properties = gst_device_get_properties(device);
    gboolean isDefault = FALSE;
    if (properties != nullptr) {
        gst_structure_get_boolean(properties, "is-default", &isDefault);
        gst_structure_free(properties);
    }
    return isDefault != FALSE;
}

class GstMediaSystem final : public MediaSystem {
  public:
    explicit GstMediaSystem(std::shared_ptr<MediaCore> core) : core_(std::move(core)) {}

    ~GstMediaSystem() override { ForgetProbed(); }

    std::vector<CaptureDevice> Devices(MediaKind kind) override {
        const DeviceChoice choice =
            kind == MediaKind::video ? core_->options.camera : core_->options.microphone;
        std::vector<CaptureDevice> devices;
        if (choice == DeviceChoice::test || choice == DeviceChoice::failing) {
            int cameras = 0;
            for (const auto& test : kTestDevices) {
                // The counter moves only for cameras, as the kind is compared first and audio
                // skips the count. With testCameras = 1 the first camera passes as 0 < 1 and the
                // second is left out as 1 < 1 fails.
                if (test.device.kind == kind &&
                    (kind == MediaKind::audio || cameras++ < core_->options.testCameras)) {
                    devices.push_back(test.device);
                }
            }
        } else if (choice == DeviceChoice::automatic) {
            devices = Probe(kind);
        }
        return devices;
    }

    // Relies on the order of Devices: the table's first entry of the kind for test devices, the
    // system default for probed ones when there is one.
    std::optional<CaptureDevice> DefaultDevice(MediaKind kind) override {
        auto devices = Devices(kind);
        if (devices.empty()) {
            return std::nullopt;
        }
        return devices.front();
    }

    std::variant<std::shared_ptr<CaptureInput>, MediaError> CreateInput(
        const CaptureDevice& device) override {
        // With none or failing, neither branch below fills the factory, so the call ends in the
        // first error. That is how failing devices can be listed and still not be used.
        const DeviceChoice choice =
            device.kind == MediaKind::video ? core_->options.camera : core_->options.microphone;
        std::function<GstElement*()> make;
        const auto& busy = core_->options.busyTestDevices;
        if (choice == DeviceChoice::test &&
            std::find(busy.begin(), busy.end(), device.id) == busy.end()) {
            for (const auto& test : kTestDevices) {
                if (test.device.id == device.id) {
                    // Capturing by reference is enough here because the table is static and
                    // outlives every input.
                    make = [&test] { return MakeTestSource(test); };
                }
            }
        } else if (choice == DeviceChoice::automatic) {
            std::lock_guard lock(probedMutex_);
            for (auto& [id, probed] : probed_) {
                if (id == device.id) {
                    // The factory gets a reference of its own, so the input goes on working after
                    // a later probe replaces this entry or the system releases its list.
                    GstDevice* held = GST_DEVICE(gst_object_ref(probed));
                    auto owner =
                        std::shared_ptr<GstDevice>(held, [](GstDevice* d) { gst_object_unref(d); });
                    make = [owner] { return gst_device_create_element(owner.get(), nullptr); };
                }
            }
        }
        if (!make) {
            core_->Write("CreateInput", "cannot use the device " + device.name);
            return MediaError{"Cannot use the device " + device.name + "."};
        }
        // Opening the device (READY) is where a busy or vanished device fails.
        GstElement* probe = make();
        // This element is only a trial. The input receives the factory and builds a fresh element
        // for each pipeline.
        const bool opens = probe != nullptr && gst_element_set_state(probe, GST_STATE_READY) !=
                                                   GST_STATE_CHANGE_FAILURE;
        if (probe != nullptr) {
            // An element has to be back in NULL before its last reference goes, and this also
            // closes the device again for the real source. The new element's reference is
            // floating, so it is sunk first and then dropped.
            gst_element_set_state(probe, GST_STATE_NULL);
            gst_object_unref(gst_object_ref_sink(probe));
        }
        if (!opens) {
            core_->Write("CreateInput", "cannot open the device " + device.name);
            return MediaError{"Cannot open the device " + device.name + "."};
        }
        return std::make_shared<GstCaptureInput>(device, std::move(make));
    }

    std::unique_ptr<CaptureSession> CreateSession() override {
        return std::make_unique<CaptureSessionImpl>(core_);
    }

    std::shared_ptr<MovieFileOutput> CreateMovieFileOutput() override {
        return std::make_shared<Recorder>(core_);
    }

    std::unique_ptr<MoviePlayer> CreatePlayer(const std::string& path) override {
        return std::make_unique<GstMoviePlayer>(core_, path);
    }

    void SetPlayerVolume(float volume) override {
        // The same lock covers the value and the list. A player being constructed therefore either
        // reads the new volume or is already listed and gets it from this loop. Players that are
        // gone fail to lock and are skipped.
        std::lock_guard lock(core_->volumeMutex);
        core_->volume = volume;
        for (const auto& weak : core_->players) {
            if (auto player = weak.lock()) {
                player->SetVolume(volume);
            }
        }
    }

    float PlayerVolume() const override {
        std::lock_guard lock(core_->volumeMutex);
        return core_->volume;
    }

  private:
    // The device monitor's devices of one kind, the default first; kept so that an input
    // can be made from one later.
    std::vector<CaptureDevice> Probe(MediaKind kind) {
        GstDeviceMonitor* monitor = gst_device_monitor_new();
        gst_device_monitor_add_filter(
            monitor, kind == MediaKind::video ? "Video/Source" : "Audio/Source", nullptr);
        // The monitor is never started; asked in that state, it probes the devices once for this
        // call instead of following changes.
        GList* found = gst_device_monitor_get_devices(monitor);
        std::vector<GstDevice*> ordered;
        for (GList* item = found; item != nullptr; item = item->next) {
            ordered.push_back(GST_DEVICE(item->data));
        }
        // Stable, so the other devices keep the monitor's order: a, b (default), c becomes b, a,
        // c. Ids and camera positions below follow from this order.
        std::stable_partition(ordered.begin(), ordered.end(), IsDefault);
        std::vector<CaptureDevice> devices;
        // Taken only after the slow probing, so that CreateInput on another thread is not held up
        // by it.
        std::lock_guard lock(probedMutex_);
        for (GstDevice* device : ordered) {
            gchar* name = gst_device_get_display_name(device);
            CaptureDevice described;
            described.kind = kind;
            described.name = name != nullptr ? name : "";
            g_free(name);
            // The index keeps two devices of the same name apart: the first camera called "Cam" is
            // "video:0:Cam", the next "video:1:Cam".
            described.id = std::string(kind == MediaKind::video ? "video:" : "audio:") +
                           std::to_string(devices.size()) + ":" + described.name;
            // The monitor's order stands in for a position: the first camera counts as back, the
            // second as front, and further ones keep the default.
            if (kind == MediaKind::video && devices.size() < 2) {
                described.position = devices.empty() ? CameraPosition::back : CameraPosition::front;
            }
            // Replaces a device probed earlier under the same id and releases its reference.
            // Entries with other ids stay, so descriptions handed out by an earlier listing can
            // still be turned into inputs.
            std::erase_if(probed_, [&](auto& entry) {
                if (entry.first != described.id) {
                    return false;
                }
                gst_object_unref(entry.second);
                return true;
            });
            // The list's own references go with the list below, so the kept entry needs one more.
            probed_.emplace_back(described.id, GST_DEVICE(gst_object_ref(device)));
            devices.push_back(std::move(described));
        }
        g_list_free_full(found, gst_object_unref);
        gst_object_unref(monitor);
        return devices;
    }

    void ForgetProbed() {
        std::lock_guard lock(probedMutex_);
        for (auto& entry : probed_) {
            gst_object_unref(entry.second);
        }
        probed_.clear();
    }

    const std::shared_ptr<MediaCore> core_;
    // Guards probed_, which listing and making inputs may touch from different threads.
    std::mutex probedMutex_;
    // Device id and device; each entry owns one reference, which must be released whenever the
    // entry is removed.
    std::vector<std::pair<std::string, GstDevice*>> probed_;
};

}  // namespace
}  // namespace gst

std::shared_ptr<MediaSystem> CreateGstMediaSystem(GstMediaOptions options,
                                                  std::shared_ptr<Log> log) {
    // The flag is shared by the whole process, so further systems skip the initialisation and
    // concurrent first calls wait until it is done.
    static std::once_flag initialised;
    std::call_once(initialised, [] { gst_init(nullptr, nullptr); });
    return std::make_shared<gst::GstMediaSystem>(
        std::make_shared<gst::MediaCore>(std::move(options), std::move(log)));
}

}  // namespace velmora::platform
