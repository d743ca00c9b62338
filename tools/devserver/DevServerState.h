#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velmora::devserver {

struct StateLimits {
    std::size_t devices = 256;
    std::size_t recordsPerDevice = 8;
    std::size_t queuedBytes = std::size_t{256} << 20;  // all devices' records together
    std::size_t chatLines = 50;
    std::size_t textBytes = 256;  // nickname, country, chat line, coordinate
    std::size_t ignoredPerDevice = 1000;
    std::chrono::seconds usersRecordInterval{5};
};

// The stand-in server's memory of who is where: devices by identifier, their channel,
// presence, nickname, country, position, ignore list and queued records, and the chat.
// Every operation takes one lock; safe on any thread. Everything it holds is bounded.
class DevServerState {
  public:
    using Clock = std::chrono::steady_clock;

    DevServerState(std::string news, StateLimits limits = {});

    // The plain reply to one decoded command sent by the device "device".
    std::string Handle(std::string_view device, std::string_view command);

  private:
    struct Device {
        int channel = 0;
        bool on = false;
        std::string nickname;
        std::string country;
        std::optional<std::pair<std::string, std::string>> position;  // longitude, latitude
        std::set<std::string> ignored;
        std::deque<std::shared_ptr<const std::string>> records;
        std::optional<Clock::time_point> lastUsersRecord;
    };

    Device* Find(std::string_view device);
    Device* FindOrAdd(std::string_view device);
    int UsersOn(int channel) const;
    std::string ChannelInfo(int channel) const;
    std::string Scan(std::string_view device) const;
    void Deliver(std::string_view sender, int channel, std::string_view movie);
    std::string NextRecord(Device& device);
    std::string ChatHtml() const;
    void EraseRecords(Device& device);

    const std::string news_;
    const StateLimits limits_;
    std::mutex mutex_;
    std::map<std::string, Device, std::less<>> devices_;
    std::deque<std::string> chat_;
    std::size_t queuedBytes_ = 0;
};

}  // namespace velmora::devserver
