#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Settings.h"

namespace velmora {

// One setting: "--NAME VALUE" on the command line (or "--NAME=VALUE"), or the environment
// variable VELMORA_NAME with "-" written "_". A switch takes no value on the command line
// and "1", "true", "yes", "on", "0", "false", "no" or "off" in the environment.
struct OptionRow {
    enum class Kind { Value, Switch };

    std::string_view name;
    Kind kind;
    std::string_view valueName;  // shown in the help, "URL", "DIR", ...
    std::string_view help;
    // Stores the value, or returns why it cannot be taken (empty when taken). A switch is
    // given "1" or "0".
    std::string (*apply)(Settings& settings, std::string_view value);
    // The value as the help shows it for the defaults; empty shows none.
    std::string (*show)(const Settings& settings);
};

// Every setting the program takes, in the order the help lists them.
std::span<const OptionRow> OptionRows();

std::string EnvironmentName(const OptionRow& row);

// Looks up one environment variable; none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

EnvironmentLookup ProcessEnvironment();

struct ParsedOptions {
    Settings settings;
    bool helpAsked = false;
    std::string error;  // empty when the settings are complete
};

// The command line (without the program's name) wins over the environment, which wins
// over the defaults. The data folder defaults to $XDG_DATA_HOME/velmora, or
// $HOME/.local/share/velmora when XDG_DATA_HOME is unset or not an absolute path.
ParsedOptions ParseOptions(std::span<const std::string> arguments,
                           const EnvironmentLookup& environment);

// The text of "velmora --help".
std::string HelpText();

}  // namespace velmora
