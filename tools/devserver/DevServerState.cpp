#include "tools/devserver/DevServerState.h"

#include <charconv>
#include <vector>

#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"

namespace velmora::devserver {
namespace {

namespace command = protocol::command;

// A channel field: 1 to 99 in decimal, else nothing.
std::optional<int> Channel(std::string_view field) {
    int channel = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), channel);
    if (error != std::errc() || end != field.data() + field.size() || channel < 1 || channel > 99) {
        return std::nullopt;
    }
    return channel;
}

bool IsCoordinate(std::string_view field) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

// A text the server passes on inside records: bounded, and with every separator removed
// so that it cannot add pieces to a record.
std::string Clean(std::string_view text, std::size_t limit) {
    std::string clean(text.substr(0, limit));
    for (std::string_view separator :
         {protocol::FieldSeparator, protocol::PieceSeparator, protocol::SubFieldSeparator}) {
        for (auto at = clean.find(separator); at != std::string::npos;
             at = clean.find(separator, at)) {
            clean.erase(at, separator.size());
        }
    }
    return clean;
}

std::string EscapeHtml(std::string_view text) {
    std::string escaped;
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

std::string_view Field(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? std::string_view(fields[index]) : std::string_view();
}

}  // namespace

DevServerState::DevServerState(std::string news, StateLimits limits)
    : news_(std::move(news)), limits_(limits) {}

DevServerState::Device* DevServerState::Find(std::string_view device) {
    const auto found = devices_.find(device);
    return found == devices_.end() ? nullptr : &found->second;
}

DevServerState::Device* DevServerState::FindOrAdd(std::string_view device) {
    if (Device* known = Find(device)) {
        return known;
    }
    if (devices_.size() >= limits_.devices) {
        return nullptr;
    }
    return &devices_.emplace(std::string(device), Device{}).first->second;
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
    const int own = self == devices_.end() ? 0 : self->second.channel;
    int busiest = 0;
    int most = 0;
    for (int channel = 1; channel <= 99; ++channel) {
        const int users = channel == own ? 0 : UsersOn(channel);
        if (users > most) {
            most = users;
            busiest = channel;
        }
    }
    return protocol::Decimal(busiest);
}

void DevServerState::Deliver(std::string_view senderId, int channel, std::string_view movie) {
    const Device* sender = Find(senderId);
    auto record = std::make_shared<const std::string>(protocol::ArrivaVelmoraRecord(
        movie, sender ? sender->nickname : "", sender ? sender->country : "", senderId));
    for (auto& [id, device] : devices_) {
        if (id == senderId || !device.on || device.channel != channel ||
            device.ignored.contains(std::string(senderId))) {
            continue;
        }
        if (device.records.size() >= limits_.recordsPerDevice) {
            queuedBytes_ -= device.records.front()->size();
            device.records.pop_front();
        }
        if (queuedBytes_ + record->size() > limits_.queuedBytes) {
            continue;
        }
        queuedBytes_ += record->size();
        device.records.push_back(record);
    }
}

std::string DevServerState::NextRecord(Device& device) {
    if (!device.records.empty()) {
        std::string record = *device.records.front();
        queuedBytes_ -= record.size();
        device.records.pop_front();
        return record;
    }
    const Clock::time_point now = Clock::now();
    if (device.lastUsersRecord && now - *device.lastUsersRecord < limits_.usersRecordInterval) {
        return std::string(protocol::NoCallback);
    }
    device.lastUsersRecord = now;
    int users = 0;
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
    for (const std::string& line : chat_) {
        html += line;
    }
    return html;
}

void DevServerState::EraseRecords(Device& device) {
    for (const auto& record : device.records) {
        queuedBytes_ -= record->size();
    }
    device.records.clear();
}

std::string DevServerState::Handle(std::string_view id, std::string_view commandText) {
    const std::vector<std::string> fields = protocol::SplitCommand(commandText);
    const std::string_view word = fields.front();
    const std::string noCallback(protocol::NoCallback);
    std::lock_guard lock(mutex_);

    if (word == command::CheckServer) {
        return Field(fields, 1) == protocol::ProductName ? news_ : std::string(protocol::Refusal);
    }
    if (word == command::DammiLineeChat) {
        return protocol::AggiornamentoLineeChatRecord(ChatHtml());
    }
    if (word == command::MessaggioChat) {
        const std::string nickname = Clean(Field(fields, 3), limits_.textBytes);
        chat_.push_back("<p><b>" + EscapeHtml(nickname.empty() ? "?" : nickname) +
                        "</b>: " + EscapeHtml(Clean(Field(fields, 1), limits_.textBytes)) + "</p>");
        if (chat_.size() > limits_.chatLines) {
            chat_.pop_front();
        }
        return ChatHtml();
    }
    if (word == command::ScaN) {
        return Scan(id);
    }
    if (word == command::DammiInfoCanale) {
        const auto channel = Channel(Field(fields, 1));
        return channel ? ChannelInfo(*channel) : noCallback;
    }
    if (word == command::ExitOnlineNow) {
        if (Device* device = Find(id)) {
            EraseRecords(*device);
            devices_.erase(devices_.find(id));
        }
        return noCallback;
    }

    Device* device = FindOrAdd(id);
    if (!device) {
        return noCallback;
    }
    if (word == command::AccesoSonmira || word == command::SpegneSonmira) {
        if (const auto channel = Channel(Field(fields, 1))) {
            device->channel = *channel;
            device->on = word == command::AccesoSonmira;
            if (!device->on) {
                EraseRecords(*device);
            }
        }
    } else if (word == command::AggiornaInfoCanale) {
        const auto channel = Channel(Field(fields, 1));
        if (!channel) {
            return noCallback;
        }
        device->channel = *channel;
        return ChannelInfo(*channel);
    } else if (word == command::ReCVelmora) {
        if (const auto channel = Channel(Field(fields, 1))) {
            Deliver(id, *channel, Field(fields, 2));
        }
    } else if (word == command::DammiUltimaCallback) {
        return NextRecord(*device);
    } else if (word == command::AggiornaGameCenter) {
        device->nickname = Clean(Field(fields, 2), limits_.textBytes);
        device->country = Clean(Field(fields, 3), limits_.textBytes);
    } else if (word == command::AggiornaCoord) {
        const std::string_view latitude = Field(fields, 1);
        const std::string_view longitude = Field(fields, 2);
        if (IsCoordinate(latitude) && IsCoordinate(longitude) &&
            latitude.size() <= limits_.textBytes && longitude.size() <= limits_.textBytes) {
            device->position.emplace(longitude, latitude);
        }
    } else if (word == command::ListaIgnorati) {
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
