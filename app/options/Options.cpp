/*
 * Turns the environment and the command line into one Settings object, driven by a single table of
 * rows. ParseOptions starts from the defaults, lets ApplyEnvironment write over them, then
 * ApplyArguments, and fills in the data folder last. Both passes store through the same apply
 * function of a row, so a value meets the same checks wherever it comes from. Errors travel as
 * text: an empty string means success, and the first complaint ends the parsing with the option's
 * or variable's name put before it. HelpText walks the same table, which keeps the help in step
 * with what is accepted.
 */
#include "app/options/Options.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <initializer_list>

#include "platform/location/Location.h"

namespace velmora {
namespace {

using Kind = OptionRow::Kind;

// Looks at the scheme alone, in lower case; the rest of the address is stored as given. Like the
// other Take functions, it leaves the field untouched when it refuses, and returns an empty string
// when it has stored the value.
std::string TakeUrl(std::string& field, std::string_view value) {
    if (!value.starts_with("http://") && !value.starts_with("https://")) {
        return "must be an http:// or https:// address";
    }
    field = value;
    return {};
}

// Serves settings for which an empty text would be useless or would read as "not given", as with
// the data folder in ParseOptions.
std::string TakeNonEmpty(std::string& field, std::string_view value) {
    if (value.empty()) {
        return "must not be empty";
    }
    field = value;
    return {};
}

// The match is exact and case-sensitive, so "Auto" is refused where "auto" is listed. The caller
// words the complaint, since it has to name the same choices as the list.
std::string TakeWord(std::string& field, std::string_view value,
                     std::initializer_list<std::string_view> words, const char* complaint) {
    for (std::string_view word : words) {
        if (value == word) {
            field = value;
            return {};
        }
    }
    return complaint;
}

// A whole number from 1 up to the field's largest value.
template <typename Number>
std::string TakePositive(Number& field, std::string_view value) {
    // The number has the field's own type, so the range check follows the field without a limit
    // written here.
    Number number{};
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Each test catches a different input: "abc" or a number too large for the type sets error,
    // "10s" stops at the "s" with end short of the text's end, and "0" parses but is below 1.
    if (error != std::errc() || end != value.data() + value.size() || number < 1) {
        return "must be a whole number of 1 or more";
    }
    field = number;
    return {};
}

// Adding a row here is enough to give a setting its option, its environment variable and its help
// entry. The order is that of the help and also the order in which variables are applied, which
// decides whose error is reported first. The lambdas capture nothing, as they must to become the
// plain function pointers of OptionRow. A show function that returns an empty string, as for the
// social token and the two folders, keeps any default out of the help.
const std::array kRows{
    OptionRow{"server", Kind::Value, "URL", "the server script every request is posted to",
              [](Settings& s, std::string_view v) { return TakeUrl(s.serverUrl, v); },
              [](const Settings& s) { return s.serverUrl; }},
    OptionRow{
        "server-connect-timeout", Kind::Value, "MS",
        "how long connecting to the server may take, in milliseconds",
        [](Settings& s, std::string_view v) { return TakePositive(s.serverConnectTimeoutMs, v); },
        [](const Settings& s) { return std::to_string(s.serverConnectTimeoutMs); }},
    OptionRow{"server-timeout", Kind::Value, "MS",
              "how long a request that holds the frames may take, in milliseconds",
              [](Settings& s, std::string_view v) {
                  return TakePositive(s.serverMainThreadTimeoutMs, v);
              },
              [](const Settings& s) { return std::to_string(s.serverMainThreadTimeoutMs); }},
    OptionRow{
        "server-worker-timeout", Kind::Value, "MS",
        "how long a background request (upload, poll) may take, in milliseconds",
        [](Settings& s, std::string_view v) { return TakePositive(s.serverWorkerTimeoutMs, v); },
        [](const Settings& s) { return std::to_string(s.serverWorkerTimeoutMs); }},
    OptionRow{"server-stall", Kind::Value, "SECONDS",
              "a request that moves less than one byte a second for this long is given up",
              [](Settings& s, std::string_view v) { return TakePositive(s.serverStallSeconds, v); },
              [](const Settings& s) { return std::to_string(s.serverStallSeconds); }},
    OptionRow{
        "server-reply-limit", Kind::Value, "BYTES", "a longer reply is taken as a failed request",
        [](Settings& s, std::string_view v) { return TakePositive(s.serverReplyLimitBytes, v); },
        [](const Settings& s) { return std::to_string(s.serverReplyLimitBytes); }},
    OptionRow{"web-host", Kind::Value, "URL",
              "scheme and host of the web pages (user agreement, report abuse, share picture)",
              [](Settings& s, std::string_view v) { return TakeUrl(s.webHost, v); },
              [](const Settings& s) { return s.webHost; }},
    OptionRow{"opener", Kind::Value, "PROGRAM",
              "the program that opens a web page in the desktop's browser, given the address "
              "as its one argument",
              [](Settings& s, std::string_view v) { return TakeNonEmpty(s.opener, v); },
              [](const Settings& s) { return s.opener; }},
    OptionRow{"store-link", Kind::Value, "URL", "the link a wall post points to",
              [](Settings& s, std::string_view v) { return TakeUrl(s.storeLink, v); },
              [](const Settings& s) { return s.storeLink; }},
    OptionRow{"social-app-id", Kind::Value, "ID", "the social network's application id",
              [](Settings& s, std::string_view v) { return TakeNonEmpty(s.socialAppId, v); },
              [](const Settings& s) { return s.socialAppId; }},
    OptionRow{"social-dialog", Kind::Value, "URL",
              "scheme and host of the social network's sign-in dialog",
              [](Settings& s, std::string_view v) { return TakeUrl(s.socialDialogBase, v); },
              [](const Settings& s) { return s.socialDialogBase; }},
    OptionRow{"social-graph", Kind::Value, "URL", "scheme and host of the social network's Graph",
              [](Settings& s, std::string_view v) { return TakeUrl(s.socialGraphBase, v); },
              [](const Settings& s) { return s.socialGraphBase; }},
    OptionRow{"social-token", Kind::Value, "TOKEN",
              "the social network's access token; prefer the environment variable, which "
              "other users cannot see",
              [](Settings& s, std::string_view v) { return TakeNonEmpty(s.socialToken, v); },
              [](const Settings&) { return std::string(); }},
    OptionRow{"interface", Kind::Value, "NAME",
              "the network interface whose hardware address identifies this box; when it "
              "does not exist, the first other one by name",
              [](Settings& s, std::string_view v) { return TakeNonEmpty(s.interfaceName, v); },
              [](const Settings& s) { return s.interfaceName; }},
    OptionRow{"model", Kind::Value, "NAME",
              "the device model name; \"iPhone\", \"iPod touch\" and \"iPhone Simulator\" get "
              "phone sizes, any other name tablet sizes",
              [](Settings& s, std::string_view v) {
                  // Any text is taken, even an empty one: names not listed in the help are valid
                  // too.
                  s.deviceModel = v;
                  return std::string();
              },
              [](const Settings& s) { return s.deviceModel; }},
    OptionRow{"screen", Kind::Value, "480|568|1024",
              "the screen class: the long side of the screen in points",
              [](Settings& s, std::string_view v) {
                  // Comparing with the written form of each class accepts exactly these three
                  // texts; "0480" or "480.0" is refused without any number parsing.
                  for (int screenClass : {480, 568, 1024}) {
                      if (v == std::to_string(screenClass)) {
                          s.screenClass = screenClass;
                          return std::string();
                      }
                  }
                  return std::string("must be 480, 568 or 1024");
              },
              [](const Settings& s) { return std::to_string(s.screenClass); }},
    OptionRow{"data-dir", Kind::Value, "DIR",
              "the folder of the settings file and the ignore list "
              "(default $XDG_DATA_HOME/velmora)",
              [](Settings& s, std::string_view v) { return TakeNonEmpty(s.dataDir, v); },
              [](const Settings&) { return std::string(); }},
    OptionRow{"bundle-dir", Kind::Value, "DIR",
              "the folder of the images, fonts and sounds (default: \"bundle\" in the "
              "program's folder or in the one above it)",
              [](Settings& s, std::string_view v) { return TakeNonEmpty(s.bundleDir, v); },
              [](const Settings&) { return std::string(); }},
    OptionRow{"channel-info-attempts", Kind::Value, "2..10",
              "how many times one channel-info request is tried before the LCD shows \"-\"",
              [](Settings& s, std::string_view v) {
                  // The loop bounds are the accepted range, and the message below and the value
                  // name in the help repeat them, so all three change together. As the texts are
                  // compared, "3" is taken and "03" is not.
                  for (int attempts = 2; attempts <= 10; ++attempts) {
                      if (v == std::to_string(attempts)) {
                          s.channelInfoAttempts = attempts;
                          return std::string();
                      }
                  }
                  return std::string("must be a whole number from 2 to 10");
              },
              [](const Settings& s) { return std::to_string(s.channelInfoAttempts); }},
    OptionRow{
        "camera", Kind::Value, "auto|test|none",
        "the cameras: the machine's, two test pictures, or none",
        [](Settings& s, std::string_view v) {
            return TakeWord(s.camera, v, {"auto", "test", "none"}, "must be auto, test or none");
        },
        [](const Settings& s) { return s.camera; }},
    OptionRow{"microphone", Kind::Value, "auto|test|none",
              "the microphone: the machine's, a test tone, or none",
              [](Settings& s, std::string_view v) {
                  return TakeWord(s.microphone, v, {"auto", "test", "none"},
                                  "must be auto, test or none");
              },
              [](const Settings& s) { return s.microphone; }},
    OptionRow{"sound-output", Kind::Value, "auto|none",
              "where played messages sound: the default output, or nowhere",
              [](Settings& s, std::string_view v) {
                  return TakeWord(s.soundOutput, v, {"auto", "none"}, "must be auto or none");
              },
              [](const Settings& s) { return s.soundOutput; }},
    OptionRow{"longest-playback", Kind::Value, "SECONDS",
              "a received message that plays longer is ended there",
              [](Settings& s, std::string_view v) {
                  return TakePositive(s.longestPlaybackSeconds, v);
              },
              [](const Settings& s) { return std::to_string(s.longestPlaybackSeconds); }},
    OptionRow{"position", Kind::Value, "auto|LAT,LON|none",
              "the box's position: the desktop's location service, a fixed one, or none",
              [](Settings& s, std::string_view v) {
                  // The parsed position serves only as a check here. The setting keeps the text,
                  // and LocationFor in main.cpp parses it again when it builds the service.
                  if (v != "auto" && v != "none" && !platform::ParsePosition(v)) {
                      return std::string(
                          "must be auto, none or LAT,LON in degrees (-90..90,-180..180)");
                  }
                  s.position = v;
                  return std::string();
              },
              [](const Settings& s) { return s.position; }},
    OptionRow{"headless", Kind::Switch, "", "run without a window",
              [](Settings& s, std::string_view v) {
                  // Both callers pass "1" or "0": ApplyEnvironment after translating the word it
                  // found, ApplyArguments as a fixed "1". The environment can thus switch this off
                  // explicitly, the command line can only switch it on.
                  s.headless = v == "1";
                  return std::string();
              },
              [](const Settings&) { return std::string(); }},
};

// Expects the name without its leading dashes and in full, as abbreviations are not matched. The
// pointer leads into the constant table and stays valid for the whole run; null means no such
// option.
const OptionRow* FindRow(std::string_view name) {
    for (const auto& row : kRows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// Reduces the accepted words to the "1" or "0" that a switch row expects. The result views a
// literal, not the argument, so it may outlive the text. Matching is case-sensitive: "yes" gives
// "1", "Yes" gives none.
std::optional<std::string_view> SwitchValue(std::string_view text) {
    for (std::string_view on : {"1", "true", "yes", "on"}) {
        if (text == on) {
            return "1";
        }
    }
    for (std::string_view off : {"0", "false", "no", "off"}) {
        if (text == off) {
            return "0";
        }
    }
    return std::nullopt;
}

// Stops at the first variable that cannot be taken; rows before it have already been stored by
// then. Variables that match no row are not looked at, so a misspelt one goes unreported.
std::string ApplyEnvironment(Settings& settings, const EnvironmentLookup& environment) {
    for (const auto& row : kRows) {
        const std::string name = EnvironmentName(row);
        // Owns the characters that value views below, so it has to live until apply has run.
        std::optional<std::string> text = environment(name);
        // Unset leaves the default alone, but a variable set to nothing still goes to apply: an
        // empty VELMORA_SCREEN is an error, not a request for the default.
        if (!text) {
            continue;
        }
        std::string_view value = *text;
        if (row.kind == Kind::Switch) {
            const std::optional<std::string_view> flag = SwitchValue(value);
            if (!flag) {
                return name + ": must be one of 1, true, yes, on, 0, false, no, off";
            }
            value = *flag;
        }
        if (std::string why = row.apply(settings, value); !why.empty()) {
            return name + ": " + why;
        }
    }
    return {};
}

// Fills `help` or returns why the command line cannot be taken.
std::string ApplyArguments(Settings& settings, bool& help, std::span<const std::string> arguments) {
    // An index rather than a range loop, because an option may take the following argument as its
    // value and skip over it.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after the help option, so later arguments are still applied and can
            // still produce an error next to the help flag.
            help = true;
            continue;
        }
        if (!argument.starts_with("--")) {
            return "unexpected argument \"" + std::string(argument) + "\"";
        }
        std::string_view name = argument.substr(2);
        // Without a value here the option had no "="; "--model=" has one and carries an empty
        // value, which is a different case below.
        std::optional<std::string_view> value;
        // Only the first "=" separates: "--opener=a=b" gives the name "opener" and the value
        // "a=b".
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const OptionRow* row = FindRow(name);
        // Built after the value has been cut off, so the messages name the option without
        // repeating what was given to it.
        const std::string shown = "--" + std::string(name);
        if (row == nullptr) {
            return "unknown option " + shown;
        }
        if (row->kind == Kind::Switch) {
            // Even "--headless=1" is refused, and so is "--headless=" with nothing behind it.
            if (value) {
                return shown + " takes no value";
            }
            value = "1";
        } else if (!value) {
            // Must come before the step to the next argument, which would otherwise read past the
            // end.
            if (i + 1 == arguments.size()) {
                return shown + " needs a value";
            }
            // The next argument is taken as it stands, even with a leading dash, so that
            // "--position -10,20" works without the "=" form.
            value = arguments[++i];
        }
        // A repeated option simply stores again: after "--screen 480 --screen 568" the class is
        // 568.
        if (std::string why = row->apply(settings, *value); !why.empty()) {
            return shown + ": " + why;
        }
    }
    return {};
}

std::string DefaultDataDir(const EnvironmentLookup& environment) {
    // An empty variable fails this test as well and falls through to HOME.
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && xdg->starts_with('/')) {
        return *xdg + "/velmora";
    }
    // An empty HOME is passed over, as it would otherwise give a folder directly under the root.
    if (auto home = environment("HOME"); home && !home->empty()) {
        return *home + "/.local/share/velmora";
    }
    // Empty tells ParseOptions that no folder could be found, which it reports as an error.
    return {};
}

// The words as lines of at most `width` characters, each line indented; a word longer
// than a line stands alone.
std::string Wrapped(std::string_view words, std::string_view indent, std::size_t width) {
    std::string text;
    // A line that is no longer than the indent holds no word yet; the two size tests below rest on
    // this.
    std::string line(indent);
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        if (end == std::string_view::npos) {
            end = words.size();
        }
        const std::string_view word = words.substr(start, end - start);
        // The 1 is the space before the word. With a width of 80 and a line of 74 characters, a
        // word of 5 fits exactly, while one of 6 would make 81 and starts a new line. The first
        // test keeps an overlong word from leaving an empty line before it.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > width) {
            text += line + "\n";
            line = indent;
        }
        if (line.size() > indent.size()) {
            line += ' ';
        }
        line += word;
        // Steps over the space; after the last word this lies past the end and finishes the loop.
        start = end + 1;
    }
    // The last line has not been added yet, as the loop adds one only when the next begins.
    return text + line + "\n";
}

}  // namespace

// The span views the constant table, so callers may keep it and the rows' pointers.
std::span<const OptionRow> OptionRows() {
    return kRows;
}

// For example, "server-timeout" becomes "VELMORA_SERVER_TIMEOUT".
std::string EnvironmentName(const OptionRow& row) {
    std::string name = "VELMORA_";
    for (char c : row.name) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

EnvironmentLookup ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        // Copied at once, since the characters behind getenv's pointer can change when the
        // environment is modified.
        return std::string(value);
    };
}

// The environment comes in as a function, so the lookup can be replaced without touching the
// process. When error is set, the settings may be half filled and should not be used; helpAsked
// can be true at the same time.
ParsedOptions ParseOptions(std::span<const std::string> arguments,
                           const EnvironmentLookup& environment) {
    ParsedOptions parsed;
    parsed.error = ApplyEnvironment(parsed.settings, environment);
    if (parsed.error.empty()) {
        parsed.error = ApplyArguments(parsed.settings, parsed.helpAsked, arguments);
    }
    // Worked out only after both sources, so a missing HOME does not matter to someone who names
    // the folder.
    if (parsed.error.empty() && parsed.settings.dataDir.empty()) {
        parsed.settings.dataDir = DefaultDataDir(environment);
        if (parsed.settings.dataDir.empty()) {
            parsed.error = "no data folder: set --data-dir, XDG_DATA_HOME or HOME";
        }
    }
    return parsed;
}

std::string HelpText() {
    std::string text =
        "Usage: velmora [OPTION]...\n"
        "A radio box for short video messages.\n"
        "\n"
        "Every option can also be set by the environment variable shown beside it;\n"
        "the command line wins over the environment.\n"
        "\n"
        "  -h, --help  show this text and exit\n";
    // A fresh object, so the help shows the built-in defaults and not what the environment or
    // command line has set.
    const Settings defaults;
    for (const auto& row : kRows) {
        text += "  --" + std::string(row.name);
        if (row.kind == Kind::Value) {
            text += " " + std::string(row.valueName);
        }
        std::string help(row.help);
        if (const std::string shown = row.show(defaults); !shown.empty()) {
            help += " (default " + shown + ")";
        }
        // For the screen row this gives "  --screen 480|568|1024  (VELMORA_SCREEN)", with the
        // description below it, indented by six spaces.
        text += "  (" + EnvironmentName(row) + ")\n" + Wrapped(help, "      ", 80);
    }
    return text;
}

}  // namespace velmora
