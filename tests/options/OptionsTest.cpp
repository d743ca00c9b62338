/*
 * Runs ParseOptions over made-up argument lists and environments and compares the settings, or the
 * error text, with what is expected. The Parse helper turns a map into the variable lookup that
 * ParseOptions takes, so no test here depends on the real process environment. A parse reports
 * failure through its error string, which is empty on success. The help test compares the printed
 * text with the option table itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/options/Options.h"

namespace velmora {
namespace {

using Environment = std::map<std::string, std::string>;

// The arguments hold no program name: the first element is already parsed as an option. The lookup
// captures its own copy of the map and answers nullopt for a variable that is not there, which
// differs from one set to an empty string.
ParsedOptions Parse(std::vector<std::string> arguments, Environment environment = {}) {
    // emplace leaves a HOME supplied by the test alone and adds one otherwise. A home is needed
    // because a parse with no data folder to fall back on ends in an error.
    environment.emplace("HOME", "/home/user");
    return ParseOptions(arguments, [environment](const std::string& name) {
        auto it = environment.find(name);
        return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

TEST(Options, CommandLineWinsOverEnvironmentWhichWinsOverDefaults) {
    const Settings defaults;
    ParsedOptions none = Parse({});
    ASSERT_EQ(none.error, "");
    EXPECT_EQ(none.settings.serverUrl, defaults.serverUrl);
    EXPECT_EQ(none.settings.screenClass, 1024);
    EXPECT_FALSE(none.settings.headless);
    EXPECT_FALSE(none.helpAsked);

    ParsedOptions environment = Parse({}, {{"VELMORA_SERVER", "http://127.0.0.3/s.php"},
                                           {"VELMORA_SCREEN", "480"},
                                           {"VELMORA_HEADLESS", "yes"},
                                           {"VELMORA_WEB_HOST", "https://127.0.0.4"}});
    ASSERT_EQ(environment.error, "");
    EXPECT_EQ(environment.settings.serverUrl, "http://127.0.0.3/s.php");
    EXPECT_EQ(environment.settings.screenClass, 480);
    EXPECT_TRUE(environment.settings.headless);
    EXPECT_EQ(environment.settings.webHost, "https://127.0.0.4");

    // Both spellings of a value are used here, the separate argument and the = form.
    // VELMORA_HEADLESS is set to off, so the flag must follow the variable's value and not merely
    // its presence.
    ParsedOptions both = Parse({"--server", "http://127.0.0.2/a.php", "--screen=568"},
                               {{"VELMORA_SERVER", "http://127.0.0.3/s.php"},
                                {"VELMORA_SCREEN", "480"},
                                {"VELMORA_HEADLESS", "off"}});
    ASSERT_EQ(both.error, "");
    EXPECT_EQ(both.settings.serverUrl, "http://127.0.0.2/a.php");
    EXPECT_EQ(both.settings.screenClass, 568);
    EXPECT_FALSE(both.settings.headless);
}

TEST(Options, EveryValueSettingIsTakenFromTheCommandLine) {
    const std::vector<std::pair<std::string, std::string>> given{
        {"--interface", "wlan0"},
        {"--model", "iPod touch"},
        {"--data-dir", "/tmp/d"},
        {"--bundle-dir", "/tmp/b"},
        {"--store-link", "https://127.0.0.5/x"},
        {"--social-app-id", "42"},
        {"--social-token", "secret"},
        {"--camera", "test"},
        {"--microphone", "none"},
        {"--sound-output", "none"},
        {"--position", "41.9,12.5"},
        {"--server-connect-timeout", "250"},
        {"--server-timeout", "900"},
        {"--server-worker-timeout", "60000"},
        {"--server-stall", "3"},
        {"--server-reply-limit", "4096"},
        {"--longest-playback", "30"},
    };
    // --headless takes no value, so standing first it must leave --interface to be read as the
    // next option.
    std::vector<std::string> arguments{"--headless"};
    for (const auto& [option, value] : given) {
        arguments.push_back(option);
        arguments.push_back(value);
    }
    ParsedOptions parsed = Parse(arguments);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.settings.interfaceName, "wlan0");
    EXPECT_EQ(parsed.settings.deviceModel, "iPod touch");
    EXPECT_EQ(parsed.settings.dataDir, "/tmp/d");
    EXPECT_EQ(parsed.settings.bundleDir, "/tmp/b");
    EXPECT_EQ(parsed.settings.storeLink, "https://127.0.0.5/x");
    EXPECT_EQ(parsed.settings.socialAppId, "42");
    EXPECT_EQ(parsed.settings.socialToken, "secret");
    EXPECT_EQ(parsed.settings.camera, "test");
    EXPECT_EQ(parsed.settings.microphone, "none");
    EXPECT_EQ(parsed.settings.soundOutput, "none");
    EXPECT_EQ(parsed.settings.position, "41.9,12.5");
    EXPECT_TRUE(parsed.settings.headless);
    EXPECT_EQ(parsed.settings.serverConnectTimeoutMs, 250);
    EXPECT_EQ(parsed.settings.serverMainThreadTimeoutMs, 900);
    EXPECT_EQ(parsed.settings.serverWorkerTimeoutMs, 60000);
    EXPECT_EQ(parsed.settings.serverStallSeconds, 3);
    EXPECT_EQ(parsed.settings.serverReplyLimitBytes, 4096u);
    EXPECT_EQ(parsed.settings.longestPlaybackSeconds, 30);
}

TEST(Options, RefusedInputsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        Environment environment;
        std::string error;
    };
    // A bad value is reported under the name it came in by, so 1000 blames --screen and 320 blames
    // VELMORA_SCREEN. For --colour red only the unknown option is reported, not the word after it.
    // -1 is taken as the value of --server-reply-limit, not as another option, and 3s is refused
    // although it starts with a digit. 91,0 fails on its latitude, 12.5 for want of a longitude.
    const std::vector<Case> cases{
        {{"--screen", "1000"}, {}, "--screen: must be 480, 568 or 1024"},
        {{"--screen"}, {}, "--screen needs a value"},
        {{"--position", "91,0"},
         {},
         "--position: must be auto, none or LAT,LON in degrees (-90..90,-180..180)"},
        {{"--position", "12.5"},
         {},
         "--position: must be auto, none or LAT,LON in degrees (-90..90,-180..180)"},
        {{"--colour", "red"}, {}, "unknown option --colour"},
        {{"box"}, {}, "unexpected argument \"box\""},
        {{"--headless=1"}, {}, "--headless takes no value"},
        {{"--server", "127.0.0.1/x.php"}, {}, "--server: must be an http:// or https:// address"},
        {{"--data-dir="}, {}, "--data-dir: must not be empty"},
        {{"--server-timeout", "0"}, {}, "--server-timeout: must be a whole number of 1 or more"},
        {{"--server-stall=3s"}, {}, "--server-stall: must be a whole number of 1 or more"},
        {{"--server-reply-limit", "-1"},
         {},
         "--server-reply-limit: must be a whole number of 1 or more"},
        {{"--channel-info-attempts", "1"},
         {},
         "--channel-info-attempts: must be a whole number from 2 to 10"},
        {{},
         {{"VELMORA_HEADLESS", "maybe"}},
         "VELMORA_HEADLESS: must be one of 1, true, yes, on, 0, false, no, off"},
        {{}, {{"VELMORA_SCREEN", "320"}}, "VELMORA_SCREEN: must be 480, 568 or 1024"},
        {{"--camera", "front"}, {}, "--camera: must be auto, test or none"},
        {{}, {{"VELMORA_SOUND_OUTPUT", "test"}}, "VELMORA_SOUND_OUTPUT: must be auto or none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.arguments, c.environment).error, c.error) << c.error;
    }
}

TEST(Options, DataFolderDefaultsToTheUsersDataHome) {
    // velmora is appended to XDG_DATA_HOME only when that path is absolute; a relative one is
    // passed over in favour of HOME. --data-dir is used as given, with nothing appended.
    EXPECT_EQ(Parse({}, {{"XDG_DATA_HOME", "/data"}}).settings.dataDir, "/data/velmora");
    EXPECT_EQ(Parse({}, {{"XDG_DATA_HOME", "relative"}}).settings.dataDir,
              "/home/user/.local/share/velmora");
    EXPECT_EQ(Parse({}).settings.dataDir, "/home/user/.local/share/velmora");
    EXPECT_EQ(Parse({"--data-dir", "/x"}, {{"XDG_DATA_HOME", "/data"}}).settings.dataDir, "/x");

    // Calls ParseOptions directly because Parse would add a HOME. With no source for a data folder
    // the parse fails instead of picking a folder itself.
    ParsedOptions homeless = ParseOptions({}, [](const std::string&) { return std::nullopt; });
    EXPECT_EQ(homeless.error, "no data folder: set --data-dir, XDG_DATA_HOME or HOME");
}

TEST(Options, HelpListsEveryOptionWithItsVariableAndDefault) {
    EXPECT_TRUE(Parse({"--help"}).helpAsked);
    EXPECT_TRUE(Parse({"-h"}).helpAsked);
    const std::string help = HelpText();
    // Walking the table means a new row is checked without a change here.
    for (const OptionRow& row : OptionRows()) {
        EXPECT_NE(help.find("--" + std::string(row.name)), std::string::npos) << row.name;
        EXPECT_NE(help.find(EnvironmentName(row)), std::string::npos) << row.name;
    }
    EXPECT_NE(help.find("--screen 480|568|1024  (VELMORA_SCREEN)"), std::string::npos);
    EXPECT_NE(help.find("(default\n      " + Settings{}.serverUrl + ")"), std::string::npos);
    std::size_t lineStart = 0;
    // end - lineStart is the line's length in bytes without its newline, so 80 is allowed and 81
    // is not. Text after the last newline is not measured.
    for (std::size_t end; (end = help.find('\n', lineStart)) != std::string::npos;
         lineStart = end + 1) {
        EXPECT_LE(end - lineStart, 80u) << help.substr(lineStart, end - lineStart);
    }
    EXPECT_NE(help.find("--web-host URL  (VELMORA_WEB_HOST)"), std::string::npos);
}

}  // namespace
}  // namespace velmora
