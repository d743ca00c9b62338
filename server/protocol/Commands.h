#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Every command text and reply record of the protocol, formatted in one place: integers
// in decimal, coordinates with six decimals, texts unchanged. Pure, safe on any thread.
namespace velmora::protocol {

// The word, then each field preceded by the field separator; nothing ends it.
std::string CommandText(std::string_view word, std::initializer_list<std::string_view> fields);
// The pieces joined by the piece separator, piece 0 naming the record.
std::string RecordText(std::initializer_list<std::string_view> pieces);

std::string CheckServerCommand(std::string_view product, std::string_view appVersion,
                               std::string_view uuid);
std::string AccesoSonmiraCommand(int channel, std::string_view uuid);
std::string SpegneSonmiraCommand(int channel, std::string_view uuid);
std::string ExitOnlineNowCommand(std::string_view uuid);
std::string ScaNCommand(std::string_view uuid);
std::string DammiInfoCanaleCommand(int channel, std::string_view uuid);
std::string AggiornaInfoCanaleCommand(int channel, std::string_view uuid);
std::string ListaIgnoratiCommand(std::string_view uuid, const std::vector<std::string>& ignoredIds);
std::string AzzeraListaIgnoratiCommand(std::string_view uuid);
std::string ReCVelmoraCommand(int channel, std::string_view movieBase64, std::string_view uuid);
std::string DammiUltimaCallbackCommand(std::string_view uuid);
std::string AggiornaGameCenterCommand(std::string_view uuid, std::string_view nickname,
                                      std::string_view countryCode);
std::string MessaggioChatCommand(std::string_view chatText, std::string_view nickname);
std::string DammiLineeChatCommand();
std::string AggiornaCoordCommand(double latitude, double longitude, std::string_view uuid);

std::string ArrivaVelmoraRecord(std::string_view movieBase64, std::string_view talkerName,
                                std::string_view talkerCountry, std::string_view talkerId);
std::string NumeroUtentiVelmoraRecord(int allUsers, std::string_view usersJson);
std::string AggiornamentoLineeChatRecord(std::string_view chatHtml);
// The reply to the channel-info commands: lock flag, then the user count.
std::string ChannelInfoReply(std::string_view lock, int users);

// A command text as its word (piece 0) and fields.
std::vector<std::string> SplitCommand(std::string_view commandText);
// A reply record as its pieces, piece 0 naming it.
std::vector<std::string> SplitRecord(std::string_view recordText);
// The sub-fields of one field or piece.
std::vector<std::string> SplitSubFields(std::string_view field);
std::string JoinSubFields(const std::vector<std::string>& subFields);

std::string Decimal(int value);
std::string Coordinate(double degrees);

}  // namespace velmora::protocol
