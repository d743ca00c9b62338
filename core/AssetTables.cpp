/*
 * Holds the fixed names of channels, flags and colour themes as constants and copies them into the
 * context's tables. Flag rows are built in two passes, a file name derived from each code and then
 * a few replacements by row number; InitFlagTable takes the finished rows from FlagRows, which
 * needs no context. The three Init functions do not depend on one another.
 */
#include "core/AssetTables.h"

#include <array>
#include <cctype>
#include <string_view>

namespace velmora {
namespace {

// The position carries the meaning: ITALY is element 4 and so names channel 94. Reordering the
// list renames channels.
constexpr std::array<std::string_view, 10> kChannelCountries = {
    "ENGLAND", "USA",   "AUSTRALIA", "FRANCE", "ITALY",
    "GERMANY", "SPAIN", "CHINA",     "JAPAN",  "RUSSIA",
};

// Rows 64 and 65 repeat 62 and 63 on purpose: a lookup by code finds the first pair.
constexpr std::array<std::string_view, 249> kFlagCodes = {
    "AC", "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AN",  "AO",  //
    "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ", "BA",  "BB",  //
    "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BM", "BN",  "BO",  //
    "BR", "BS", "BT", "BV", "BW", "BY", "BZ", "CA", "CC",  "CD",  //
    "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN", "CO",  "CR",  //
    "CU", "CV", "CX", "CY", "CZ", "DE", "DJ", "DK", "DM",  "DO",  //
    "DZ", "EC", "EE", "EG", "EE", "EG", "EH", "ER", "ES",  "ET",  //
    "FI", "FJ", "FK", "FM", "FO", "FR", "FX", "GA", "GB",  "GD",  //
    "GE", "GF", "GG", "GH", "GI", "GL", "GM", "GN", "GP",  "GQ",  //
    "GR", "GS", "GT", "GU", "GW", "GY", "HK", "HM", "HN",  "HR",  //
    "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO", "IQ",  "IR",  //
    "IS", "IT", "JE", "JM", "JO", "JP", "KE", "KG", "KH",  "KI",  //
    "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA", "LB",  "LC",  //
    "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA",  "MC",  //
    "MD", "ME", "MF", "MG", "MH", "MK", "ML", "MM", "MN",  "MO",  //
    "MP", "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX",  "MY",  //
    "MZ", "NA", "NC", "NE", "NF", "NG", "NI", "NL", "NO",  "NP",  //
    "NR", "NU", "NZ", "OM", "pa", "PF", "PG", "PH", "PK",  "PL",  //
    "PM", "PN", "PR", "PS", "PT", "PW", "PY", "QA", "RE",  "RO",  //
    "RS", "RU", "RW", "SA", "SB", "SC", "SD", "SE", "SG",  "SH",  //
    "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "ST",  "SV",  //
    "SY", "SZ", "TC", "TD", "TG", "TH", "TJ", "tk", "TM",  "TN",  //
    "TO", "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM",  "US",  //
    "UY", "UZ", "VA", "VC", "VE", "VG", "VI", "VN", "VU",  "WF",  //
    "WS", "XK", "YE", "YT", "YU", "ZA", "ZM", "ZW", "BHO",
};

// The rows whose file is not the code in lower case: the bundle's files are named this way.
struct IrregularFlagFile {
    // Zero-based position in kFlagCodes. Adding or removing a code above one of these rows shifts
    // the codes but not the numbers, so the replacement would land on another flag.
    size_t row;
    std::string_view file;
};
constexpr std::array<IrregularFlagFile, 6> kIrregularFlagFiles = {{
    {173, "PA.png"},
    {174, "pe.png"},
    {214, "tf.png"},
    {215, "tg.png"},
    {216, "th.png"},
    {217, "tj.png"},
}};

std::string LowerCaseFile(std::string_view code) {
    std::string file;
    for (char c : code) {
        // The cast matters because std::tolower is undefined for a negative char other than EOF.
        file += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return file + ".png";
}

}  // namespace

void InitChannelCountries(AppContext& context) {
    for (size_t i = 0; i < kChannelCountries.size(); ++i) {
        context.ChannelCountries[i] = kChannelCountries[i];
    }
}

std::array<CountryFlag, 249> FlagRows() {
    std::array<CountryFlag, 249> rows;
    for (size_t row = 0; row < kFlagCodes.size(); ++row) {
        // Row 0, "AC", gets "ac.png". If kFlagCodes had fewer than 249 entries it would still
        // compile, and the rows left over would get an empty code and the file ".png".
        rows[row].code = kFlagCodes[row];
        rows[row].file = LowerCaseFile(kFlagCodes[row]);
    }
    // Has to follow the loop above, which writes a file name into every row and would overwrite
    // these.
    for (const IrregularFlagFile& irregular : kIrregularFlagFiles) {
        rows[irregular.row].file = irregular.file;
    }
    return rows;
}

void InitFlagTable(AppContext& context) {
    const std::array<CountryFlag, 249> rows = FlagRows();
    for (size_t row = 0; row < rows.size(); ++row) {
        // Copies field by field because assigning the whole row would clear its imageName.
        context.FlagTable[row].code = rows[row].code;
        context.FlagTable[row].file = rows[row].file;
    }
}

void InitColourThemes(AppContext& context) {
    constexpr std::array<std::string_view, 3> kThemes = {"blu", "arancione", "verde"};
    for (size_t i = 0; i < kThemes.size(); ++i) {
        const std::string colour(kThemes[i]);
        // Theme 0 gets "lcd_blu", "talk_blu" and "switch_blu"; the talk_off and talk_rec images
        // are the same for all three themes.
        context.ColourThemes[i] = ColourTheme{
            .lcdImage = "lcd_" + colour,
            .talkImage = "talk_" + colour,
            .talkOffImage = "talk_off",
            .talkRecImage = "talk_rec",
            .switchImage = "switch_" + colour,
        };
    }
}

}  // namespace velmora
