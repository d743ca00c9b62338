/*
 * Builds the protocol's texts and takes them apart again. CommandText and RecordText both rely on
 * Join and differ in the separator they pass; the Split functions use the same separators in
 * reverse. Each builder fixes the order of its fields, and a reader finds a value by its position
 * alone. Nothing is escaped, so a value must not contain the separator it is joined with.
 */
#include "server/protocol/Commands.h"

#include <charconv>
#include <span>

#include "core/SplitString.h"
#include "server/protocol/Protocol.h"

namespace velmora::protocol {
namespace {

// Puts the separator before each part of rest, even an empty one, so that positions hold: "ScaN"
// with one empty field gives "ScaN|H44V|". The first loop only adds up the size, so that the text
// is allocated once.
std::string Join(std::string_view first, std::string_view separator,
                 std::span<const std::string_view> rest) {
    std::size_t size = first.size();
    for (std::string_view part : rest) {
        size += separator.size() + part.size();
    }
    std::string text;
    text.reserve(size);
    text += first;
    for (std::string_view part : rest) {
        text += separator;
        text += part;
    }
    return text;
}

}  // namespace

std::string CommandText(std::string_view word, std::initializer_list<std::string_view> fields) {
    return Join(word, FieldSeparator, fields);
}

std::string RecordText(std::initializer_list<std::string_view> pieces) {
    if (pieces.size() == 0) {
        return {};
    }
    // Stepping past the first piece is valid only because an empty list has already returned
    // above.
    return Join(*pieces.begin(), PieceSeparator,
                std::span<const std::string_view>(pieces.begin() + 1, pieces.end()));
}

std::string Decimal(int value) {
    return std::to_string(value);
}

std::string Coordinate(double degrees) {
    char text[64];
    // to_chars ignores the locale, so the decimal mark is a point everywhere: 45.5 gives
    // "45.500000". It writes no terminating zero, which is why the string is built up to
    // result.ptr.
    const auto result =
        std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

std::string CheckServerCommand(std::string_view product, std::string_view appVersion,
                               std::string_view uuid) {
    return CommandText(command::CheckServer, {product, appVersion, uuid});
}

std::string AccesoSonmiraCommand(int channel, std::string_view uuid) {
    // The string from Decimal is a temporary and the list holds only a view of it. It lives until
    // the whole return expression is done, and by then CommandText has copied it. The same holds
    // for the other builders that pass Decimal, Coordinate or JoinSubFields.
    return CommandText(command::AccesoSonmira, {Decimal(channel), uuid});
}

std::string SpegneSonmiraCommand(int channel, std::string_view uuid) {
    return CommandText(command::SpegneSonmira, {Decimal(channel), uuid});
}

std::string ExitOnlineNowCommand(std::string_view uuid) {
    return CommandText(command::ExitOnlineNow, {uuid});
}

std::string ScaNCommand(std::string_view uuid) {
    return CommandText(command::ScaN, {uuid});
}

std::string DammiInfoCanaleCommand(int channel, std::string_view uuid) {
    return CommandText(command::DammiInfoCanale, {Decimal(channel), uuid});
}

std::string AggiornaInfoCanaleCommand(int channel, std::string_view uuid) {
    return CommandText(command::AggiornaInfoCanale, {Decimal(channel), uuid});
}

std::string ListaIgnoratiCommand(std::string_view uuid,
                                 const std::vector<std::string>& ignoredIds) {
    // With no ignored ids the last field is empty, but its separator is still written.
    return CommandText(command::ListaIgnorati, {uuid, JoinSubFields(ignoredIds)});
}

std::string AzzeraListaIgnoratiCommand(std::string_view uuid) {
    return CommandText(command::AzzeraListaIgnorati, {uuid});
}

std::string ReCVelmoraCommand(int channel, std::string_view movieBase64, std::string_view uuid) {
    return CommandText(command::ReCVelmora, {Decimal(channel), movieBase64, uuid});
}

std::string DammiUltimaCallbackCommand(std::string_view uuid) {
    return CommandText(command::DammiUltimaCallback, {ProductName, uuid});
}

std::string AggiornaGameCenterCommand(std::string_view uuid, std::string_view nickname,
                                      std::string_view countryCode) {
    return CommandText(command::AggiornaGameCenter, {uuid, nickname, countryCode});
}

std::string MessaggioChatCommand(std::string_view chatText, std::string_view nickname) {
    return CommandText(command::MessaggioChat, {chatText, ProductName, nickname});
}

std::string DammiLineeChatCommand() {
    return CommandText(command::DammiLineeChat, {ProductName});
}

std::string AggiornaCoordCommand(double latitude, double longitude, std::string_view uuid) {
    return CommandText(command::AggiornaCoord, {Coordinate(latitude), Coordinate(longitude), uuid});
}

std::string ArrivaVelmoraRecord(std::string_view movieBase64, std::string_view talkerName,
                                std::string_view talkerCountry, std::string_view talkerId) {
    // ReplyDispatcher::EseguiCallBacks reads these pieces by index, so a new order has to be made
    // there too.
    return RecordText({record::ArrivaVelmora, movieBase64, talkerName, talkerCountry, talkerId});
}

std::string NumeroUtentiVelmoraRecord(int allUsers, std::string_view usersJson) {
    return RecordText({record::NumeroUtentiVelmora, Decimal(allUsers), usersJson});
}

std::string AggiornamentoLineeChatRecord(std::string_view chatHtml) {
    return RecordText({record::AggiornamentoLineeChat, chatHtml});
}

// Unlike the three records above, this one carries no name: piece 0 is the lock flag itself and
// piece 1 the user count, so the receiver must know which command it answers.
std::string ChannelInfoReply(std::string_view lock, int users) {
    return RecordText({lock, Decimal(users)});
}

std::vector<std::string> SplitCommand(std::string_view commandText) {
    return SplitString(FieldSeparator, commandText);
}

std::vector<std::string> SplitRecord(std::string_view recordText) {
    return SplitString(PieceSeparator, recordText);
}

std::vector<std::string> SplitSubFields(std::string_view field) {
    return SplitString(SubFieldSeparator, field);
}

// {"a", "b"} gives "a|--|b". An empty list and a list holding one empty text both give an empty
// result, so the two cannot be told apart afterwards.
std::string JoinSubFields(const std::vector<std::string>& subFields) {
    std::string text;
    for (std::size_t i = 0; i < subFields.size(); ++i) {
        if (i > 0) {
            text += SubFieldSeparator;
        }
        text += subFields[i];
    }
    return text;
}

}  // namespace velmora::protocol
