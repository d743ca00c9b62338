/*
 * Builds command texts for the server by putting the field separator before each field that
 * follows the word. ChannelInfoCommand does the shared work for the two channel commands, which
 * differ only in their word. The words and separators are also spelled in
 * server/protocol/Protocol.h, so a change has to be made in both places.
 */
#pragma once

#include <string>
#include <string_view>

namespace velmora::link {

// The separators and record words of the server protocol that the server check, the
// polling thread and the channel info use, and the commands they send.
inline constexpr std::string_view FieldSeparator = "|H44V|";
inline constexpr std::string_view PieceSeparator = "|R77R|";
inline constexpr std::string_view SubFieldSeparator = "|--|";

inline constexpr std::string_view ArrivaVelmora = "ArrivaVelmora";
inline constexpr std::string_view NumeroUtentiVelmora = "NumeroUtentiVelmora";
inline constexpr std::string_view AggiornamentoLineeChat = "AggiornamentoLineeChat";

inline std::string CheckServerCommand(std::string_view product, std::string_view version,
                                      std::string_view uuid) {
    std::string command = "--CheckServer";
    // An empty field still gets its separator, so the fields after it keep their positions.
    for (std::string_view field : {product, version, uuid}) {
        command.append(FieldSeparator).append(field);
    }
    return command;
}

// Word "DammiInfoCanale", channel 3 and uuid "u1" give "DammiInfoCanale|H44V|3|H44V|u1".
inline std::string ChannelInfoCommand(std::string_view word, int channel, std::string_view uuid) {
    std::string command(word);
    command.append(FieldSeparator).append(std::to_string(channel));
    command.append(FieldSeparator).append(uuid);
    return command;
}

inline std::string DammiInfoCanaleCommand(int channel, std::string_view uuid) {
    return ChannelInfoCommand("DammiInfoCanale", channel, uuid);
}

inline std::string AggiornaInfoCanaleCommand(int channel, std::string_view uuid) {
    return ChannelInfoCommand("AggiornaInfoCanale", channel, uuid);
}

inline std::string DammiUltimaCallbackCommand(std::string_view uuid) {
    std::string command = "DammiUltimaCallback";
    // The product name is fixed here, while CheckServerCommand takes it from its caller.
    command.append(FieldSeparator).append("Velmora").append(FieldSeparator).append(uuid);
    return command;
}

}  // namespace velmora::link
