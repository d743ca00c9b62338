#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::devserver {

struct StateLimits {
    std::size_t devices = 256;
    std::size_t recordsPerDevice = 8;
    std::size_t queuedBytes = std::size_t{256} << 20;  // every stored record once
    std::size_t chatLines = 50;
    std::size_t textBytes = 256;  // nickname, country, chat line, coordinate
    std::size_t ignoredPerDevice = 1000;
    std::chrono::seconds usersRecordInterval{5};
    std::chrono::seconds forgetAfter{600};  // a device not heard from this long is forgotten
};

// A diagnostic line of the server. Called with the state's lock held; must not call back.
using ServerLog = std::function<void(std::string_view line)>;

// What the server answers to one command: a reply text, or a refusal that the client
// sees as a failed request (a command it will not act on, or a full device table).
struct Answer {
    enum class Kind { Reply, Refused, Full };
    Kind kind = Kind::Reply;
    std::string text;  // the plain reply; empty unless kind is Reply

    static Answer Reply(std::string text) { return {Kind::Reply, std::move(text)}; }
    static Answer Refused() { return {Kind::Refused, {}}; }
    static Answer Full() { return {Kind::Full, {}}; }
};

// The stand-in server's memory of who is where: devices by identifier, their channel,
// presence, nickname, country, position, ignore list and queued records, and the chat.
// Every operation takes one lock; safe on any thread. Everything it holds is bounded, and
// every text it keeps is well-formed UTF-8 without protocol separators.
class DevServerState {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    DevServerState(std::string news, StateLimits limits = {}, ServerLog log = nullptr,
                   Now now = Clock::now);

    // The answer to one decoded command sent by the device "device", whose identifier
    // the caller has checked. Only the commands of a box that is present register an
    // unknown device.
    Answer Handle(std::string_view device, std::string_view command);

  private:
    struct Device {
        int channel = 0;
        bool on = false;
        std::string nickname;
        std::string country;
        std::optional<std::pair<std::string, std::string>> position;  // longitude, latitude
        std::set<std::string> ignored;
        std::deque<std::shared_ptr<const std::string>> records;  // shared by recipients
        std::optional<Clock::time_point> lastUsersRecord;
        Clock::time_point lastHeard;
    };

    Answer HandleLocked(std::string_view id, const std::vector<std::string>& fields);
    Device* Find(std::string_view device);
    Device* FindOrAdd(std::string_view device);
    void ForgetIdle(Clock::time_point now);
    int UsersOn(int channel) const;
    std::string ChannelInfo(int channel) const;
    std::string Scan(std::string_view device) const;
    void Deliver(std::string_view sender, int channel, std::string_view movie);
    std::string NextRecord(Device& device);
    std::string ChatHtml() const;
    void DropRecord(Device& device);
    void EraseRecords(Device& device);
    void Write(const std::string& line) const;

    const std::string news_;
    const StateLimits limits_;
    const ServerLog log_;
    const Now now_;
    std::mutex mutex_;
    std::map<std::string, Device, std::less<>> devices_;
    std::deque<std::string> chat_;
    std::size_t queuedBytes_ = 0;
};

}  // namespace velmora::devserver
