#pragma once

#include <string_view>

// The words and separators of the server protocol, shared by the app and the stand-in
// server. No other code spells them.
namespace velmora::protocol {

// Joins a command word and its fields; each field is preceded by it.
inline constexpr std::string_view FieldSeparator = "|H44V|";
// Joins the pieces of a reply record.
inline constexpr std::string_view PieceSeparator = "|R77R|";
// Joins sub-fields inside one field or piece.
inline constexpr std::string_view SubFieldSeparator = "|--|";

inline constexpr std::string_view ProductName = "Velmora";
// The server has nothing to deliver.
inline constexpr std::string_view NoCallback = "NOCallback";
// An absent command, or the server's refusal of the start-up check.
inline constexpr std::string_view Refusal = "NO105";

// The request envelope: one multipart POST per command.
inline constexpr std::string_view ScriptPath = "/VelmoraWrapper/Velmora.php";
inline constexpr std::string_view Boundary =
    "---------------------------96301198317652850945670892370";
inline constexpr std::string_view DeviceField = "iddo";
inline constexpr std::string_view ProductField = "appo";
inline constexpr std::string_view CommandField = "cummanno";
inline constexpr std::string_view CommandFileName = "halvo.hlv";

namespace command {
inline constexpr std::string_view CheckServer = "--CheckServer";
inline constexpr std::string_view AccesoSonmira = "AccesoSonmira";
inline constexpr std::string_view SpegneSonmira = "SpegneSonmira";
inline constexpr std::string_view ExitOnlineNow = "ExitOnlineNow";
inline constexpr std::string_view ScaN = "ScaN";
inline constexpr std::string_view DammiInfoCanale = "DammiInfoCanale";
inline constexpr std::string_view AggiornaInfoCanale = "AggiornaInfoCanale";
inline constexpr std::string_view ListaIgnorati = "ListaIgnorati";
inline constexpr std::string_view AzzeraListaIgnorati = "AzzeraListaIgnorati";
inline constexpr std::string_view ReCVelmora = "ReCVelmora";
inline constexpr std::string_view DammiUltimaCallback = "DammiUltimaCallback";
inline constexpr std::string_view AggiornaGameCenter = "AggiornaGameCenter";
inline constexpr std::string_view MessaggioChat = "MessaggioChat";
inline constexpr std::string_view DammiLineeChat = "DammiLineeChat";
inline constexpr std::string_view AggiornaCoord = "AggiornaCoord";
}  // namespace command

namespace record {
inline constexpr std::string_view ArrivaVelmora = "ArrivaVelmora";
inline constexpr std::string_view NumeroUtentiVelmora = "NumeroUtentiVelmora";
inline constexpr std::string_view AggiornamentoLineeChat = "AggiornamentoLineeChat";
}  // namespace record

}  // namespace velmora::protocol
