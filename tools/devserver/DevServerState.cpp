/*
 * Answers the text commands of the boxes from memory. Handle splits a command, takes the lock,
 * forgets idle devices, notes that the sender was heard from, and lets HandleLocked pick the
 * branch by the first field. A video message goes through Deliver into the queues of the devices
 * on that channel, and waits there until NextRecord hands it out to a polling box. Queued records
 * are shared between devices while queuedBytes_ counts their bytes once, so records have to leave
 * a queue through DropRecord or EraseRecords. The private methods expect the lock to be held
 * already.
 */
#include "tools/devserver/DevServerState.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "tools/devserver/Texts.h"

namespace velmora::devserver {
namespace {

namespace command = protocol::command;

// A channel field: 1 to 99 in decimal, else nothing.
std::optional<int> Channel(std::string_view field) {
    int channel = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), channel);
    // The end check refuses trailing characters: "7" gives 7, but "7x" stops early and gives
    // nothing. An empty field fails with an error, so a missing channel is handled like a bad one.
    if (error != std::errc() || end != field.data() + field.size() || channel < 1 || channel > 99) {
        return std::nullopt;
    }
    return channel;
}

// A finite number in decimal, as the box writes a coordinate.
bool IsCoordinate(std::string_view field, std::size_t limit) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars also reads "inf" and "nan", hence the isfinite test. The length counts because
    // the caller stores the text itself and not the parsed value.
    return error == std::errc() && end == field.data() + field.size() && std::isfinite(value) &&
           field.size() <= limit;
}

// The commands of a box that is there: only these make an unknown device known.
bool MakesPresent(std::string_view word) {
    for (std::string_view presence :
         {command::AccesoSonmira, command::DammiUltimaCallback, command::AggiornaGameCenter,
          command::AggiornaCoord, command::AggiornaInfoCanale, command::ListaIgnorati,
          command::AzzeraListaIgnorati}) {
        if (word == presence) {
            return true;
        }
    }
    return false;
}

std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    // One pass over the input, so the ampersands added here are not escaped a second time.
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// One line of the chat page, in colours that read over the dark box.
std::string ChatLine(std::string_view nickname, std::string_view text) {
    return "<p style=\"margin:0 0 2px 0;color:#f0f0f0\"><b style=\"color:#ffc840\">" +
           EscapeHtml(nickname) + "</b>: " + EscapeHtml(text) + "</p>";
}

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string json = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 15];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// A missing field reads as empty, which lets the branches of HandleLocked skip counting fields.
// The result points into the vector and must not outlive it.
std::string_view Field(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? std::string_view(fields[index]) : std::string_view();
}

}  // namespace

DevServerState::DevServerState(std::string news, StateLimits limits, ServerLog log, Now now)
    : news_(std::move(news)), limits_(limits), log_(std::move(log)), now_(std::move(now)) {}

void DevServerState::Write(const std::string& line) const {
    // The log may be empty, as it is by default, and calling an empty std::function would throw.
    if (log_) {
        log_(line);
    }
}

// The pointer leads into a map node, so adding other devices leaves it valid; erasing this device
// does not.
DevServerState::Device* DevServerState::Find(std::string_view device) {
    const auto found = devices_.find(device);
    return found == devices_.end() ? nullptr : &found->second;
}

DevServerState::Device* DevServerState::FindOrAdd(std::string_view device) {
    if (Device* known = Find(device)) {
        return known;
    }
    // Checked only for an unknown identifier, so devices already in the table go on working while
    // it is full.
    if (devices_.size() >= limits_.devices) {
        Write("device table full (" + std::to_string(limits_.devices) +
              "): " + std::string(device) + " is not registered");
        return nullptr;
    }
    Device& added = devices_.emplace(std::string(device), Device{}).first->second;
    // Handle refreshes only devices it already knew, so a new one is stamped here. Without this
    // its default time could look idle to the next ForgetIdle.
    added.lastHeard = now_();
    return &added;
}

// Runs ahead of the lookup in Handle, so a sender that was silent for the whole interval loses its
// own old entry too and counts as unknown. Silence of exactly forgetAfter is already enough.
void DevServerState::ForgetIdle(Clock::time_point now) {
    for (auto it = devices_.begin(); it != devices_.end();) {
        if (now - it->second.lastHeard < limits_.forgetAfter) {
            ++it;
            continue;
        }
        Write("forgot " + it->first + ", not heard from for " +
              std::to_string(limits_.forgetAfter.count()) + " s");
        // Must come before the erase: the map would free the queue but leave its bytes in
        // queuedBytes_.
        EraseRecords(it->second);
        it = devices_.erase(it);
    }
}

int DevServerState::UsersOn(int channel) const {
    int users = 0;
    for (const auto& [id, device] : devices_) {
        users += device.on && device.channel == channel ? 1 : 0;
    }
    return users;
}

std::string DevServerState::ChannelInfo(int channel) const {
    return protocol::ChannelInfoReply("F", UsersOn(channel));
}

std::string DevServerState::Scan(std::string_view id) const {
    const auto self = devices_.find(id);
    // An unknown device has channel 0, which the loop does not visit, so nothing is left out for
    // it.
    const int own = self == devices_.end() ? 0 : self->second.channel;
    int busiest = 0;
    int most = 0;
    for (int channel = 1; channel <= 99; ++channel) {
        const int users = channel == own ? 0 : UsersOn(channel);
        // The strict comparison lets the lowest channel win a tie: with two users each on 4 and 9
        // the answer is 4. If no other channel has a user, the answer is 0.
        if (users > most) {
            most = users;
            busiest = channel;
        }
    }
    return protocol::Decimal(busiest);
}

// One record, shared by every recipient and counted once against the limit.
void DevServerState::Deliver(std::string_view senderId, int channel, std::string_view movie) {
    // The sender need not be registered; its nickname and country are then sent empty.
    const Device* sender = Find(senderId);
    auto record = std::make_shared<const std::string>(protocol::ArrivaVelmoraRecord(
        movie, sender ? sender->nickname : "", sender ? sender->country : "", senderId));
    bool counted = false;
    for (auto& [id, device] : devices_) {
        if (id == senderId || !device.on || device.channel != channel ||
            device.ignored.contains(std::string(senderId))) {
            continue;
        }
        // The oldest record goes first, since dropping it may free the bytes that the next check
        // needs.
        if (device.records.size() >= limits_.recordsPerDevice) {
            DropRecord(device);
        }
        // Only the first copy has to find room. A record of 1000 bytes queued for three devices
        // adds 1000 to queuedBytes_, not 3000.
        if (!counted && queuedBytes_ + record->size() > limits_.queuedBytes) {
            Write("no room to queue a message of " + std::to_string(record->size()) +
                  " bytes for " + id);
            continue;
        }
        if (!counted) {
            queuedBytes_ += record->size();
            counted = true;
        }
        device.records.push_back(record);
    }
}

// The device's oldest record; its bytes are freed with the last copy.
void DevServerState::DropRecord(Device& device) {
    // Has to be asked before the pop. The lock is held and the queues own the copies, so a count
    // of 1 means this is the last one.
    if (device.records.front().use_count() == 1) {
        queuedBytes_ -= device.records.front()->size();
    }
    device.records.pop_front();
}

std::string DevServerState::NextRecord(Device& device) {
    if (!device.records.empty()) {
        // Copied before DropRecord, which may free the string.
        std::string record = *device.records.front();
        DropRecord(device);
        return record;
    }
    const Clock::time_point now = now_();
    // With no message waiting, a device gets the user count at most once per interval, 5 s by
    // default, and NoCallback in between. The first poll gets it at once.
    if (device.lastUsersRecord && now - *device.lastUsersRecord < limits_.usersRecordInterval) {
        return std::string(protocol::NoCallback);
    }
    device.lastUsersRecord = now;
    int users = 0;
    // Builds a JSON array of nickname, longitude and latitude, such as [["A","9.1","45.4"]]. The
    // length is above 1 once a pin is in, which decides the comma. A device that is switched off
    // still shows its pin, though it is not counted as a user.
    std::string pins = "[";
    for (const auto& [id, other] : devices_) {
        users += other.on ? 1 : 0;
        if (other.position) {
            pins += pins.size() > 1 ? "," : "";
            pins += "[" + JsonString(other.nickname) + "," + JsonString(other.position->first) +
                    "," + JsonString(other.position->second) + "]";
        }
    }
    return protocol::NumeroUtentiVelmoraRecord(users, pins + "]");
}

std::string DevServerState::ChatHtml() const {
    std::string html;
    // Oldest line first. The lines were escaped when they were stored, so they are joined as they
    // are.
    for (const std::string& line : chat_) {
        html += line;
    }
    return html;
}

void DevServerState::EraseRecords(Device& device) {
    while (!device.records.empty()) {
        DropRecord(device);
    }
}

Answer DevServerState::Handle(std::string_view id, std::string_view commandText) {
    // Split before the lock is taken, so a long command does not hold up other threads. The vector
    // owns the strings that HandleLocked looks at through views.
    const std::vector<std::string> fields = protocol::SplitCommand(commandText);
    std::lock_guard lock(mutex_);
    const Clock::time_point now = now_();
    ForgetIdle(now);
    if (Device* known = Find(id)) {
        known->lastHeard = now;
    }
    return HandleLocked(id, fields);
}

Answer DevServerState::HandleLocked(std::string_view id, const std::vector<std::string>& fields) {
    // Needs at least one field, as front() is not checked.
    const std::string_view word = fields.front();
    const Answer noCallback = Answer::Reply(std::string(protocol::NoCallback));

    if (word == command::CheckServer) {
        // A wrong product name gets the Refusal text as an ordinary reply, not a refused Answer.
        return Answer::Reply(
            Field(fields, 1) == protocol::ProductName ? news_ : std::string(protocol::Refusal));
    }
    if (word == command::DammiLineeChat) {
        return Answer::Reply(protocol::AggiornamentoLineeChatRecord(ChatHtml()));
    }
    if (word == command::MessaggioChat) {
        // Cleaned before the test, so a line made only of separators counts as empty and is
        // refused. The sender need not be registered to chat.
        const std::string text = CleanText(Field(fields, 1), limits_.textBytes);
        if (text.empty()) {
            return Answer::Refused();
        }
        const std::string nickname = CleanText(Field(fields, 3), limits_.textBytes);
        chat_.push_back(ChatLine(nickname.empty() ? "?" : nickname, text));
        // One line is added per call, so dropping one is enough to hold the limit.
        if (chat_.size() > limits_.chatLines) {
            chat_.pop_front();
        }
        return Answer::Reply(ChatHtml());
    }
    if (word == command::ScaN) {
        return Answer::Reply(Scan(id));
    }
    if (word == command::DammiInfoCanale) {
        const auto channel = Channel(Field(fields, 1));
        return channel ? Answer::Reply(ChannelInfo(*channel)) : noCallback;
    }
    if (word == command::ExitOnlineNow) {
        if (Device* device = Find(id)) {
            // The records go first so that queuedBytes_ stays right; after the erase the device
            // pointer is dead.
            EraseRecords(*device);
            devices_.erase(devices_.find(id));
        }
        return noCallback;
    }
    if (word == command::SpegneSonmira) {
        Device* device = Find(id);
        const auto channel = Channel(Field(fields, 1));
        if (device && channel) {
            device->channel = *channel;
            // Switching off keeps the entry and its channel but throws away waiting messages. An
            // unknown device is not added for this.
            device->on = false;
            EraseRecords(*device);
        }
        return noCallback;
    }
    if (word == command::ReCVelmora) {
        const std::string_view movie = Field(fields, 2);
        // The movie is tested before the channel: a malformed one is refused, while a good one
        // with a bad channel is dropped with the usual NoCallback.
        if (!IsBase64Text(movie)) {
            return Answer::Refused();
        }
        if (const auto channel = Channel(Field(fields, 1))) {
            Deliver(id, *channel, movie);
        }
        return noCallback;
    }
    // The branches below are reached only by the words in MakesPresent, so a command added there
    // must be listed in it as well. Unknown words end here and do not fill the device table.
    if (!MakesPresent(word)) {
        return Answer::Refused();
    }

    // Registers the device before its fields are checked, so a bad channel or coordinate still
    // leaves it known.
    Device* device = FindOrAdd(id);
    if (!device) {
        return Answer::Full();
    }
    if (word == command::AccesoSonmira) {
        if (const auto channel = Channel(Field(fields, 1))) {
            device->channel = *channel;
            device->on = true;
        }
    } else if (word == command::AggiornaInfoCanale) {
        const auto channel = Channel(Field(fields, 1));
        if (!channel) {
            return noCallback;
        }
        // Moves the device without changing whether it is on; the count in the reply includes it
        // only if it is.
        device->channel = *channel;
        return Answer::Reply(ChannelInfo(*channel));
    } else if (word == command::DammiUltimaCallback) {
        return Answer::Reply(NextRecord(*device));
    } else if (word == command::AggiornaGameCenter) {
        device->nickname = CleanText(Field(fields, 2), limits_.textBytes);
        device->country = CleanText(Field(fields, 3), limits_.textBytes);
    } else if (word == command::AggiornaCoord) {
        const std::string_view latitude = Field(fields, 1);
        const std::string_view longitude = Field(fields, 2);
        if (!IsCoordinate(latitude, limits_.textBytes) ||
            !IsCoordinate(longitude, limits_.textBytes)) {
            return Answer::Refused();
        }
        // The command has latitude first, but the pair is stored longitude first, the order
        // NextRecord writes.
        device->position.emplace(longitude, latitude);
    } else if (word == command::ListaIgnorati) {
        // The new list replaces the old one whole. Being a set, it counts a repeated identifier
        // once against the limit.
        device->ignored.clear();
        for (const std::string& ignored : protocol::SplitSubFields(Field(fields, 2))) {
            if (!ignored.empty() && device->ignored.size() < limits_.ignoredPerDevice) {
                device->ignored.insert(ignored.substr(0, limits_.textBytes));
            }
        }
    } else if (word == command::AzzeraListaIgnorati) {
        device->ignored.clear();
    }
    return noCallback;
}

}  // namespace velmora::devserver
