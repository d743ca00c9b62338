#pragma once

#include <cstddef>
#include <string>

namespace velmora {

// The program's settings: command line, then VELMORA_* environment variables, then these
// defaults, which point at the stand-in server on this machine. Read-only once the
// context exists. Secrets here are never logged.
struct Settings {
    std::string serverUrl = "http://127.0.0.1:8080/VelmoraWrapper/Velmora.php";
    // Bounds of every server exchange: libcurl alone would wait for ever and keep any
    // amount of reply.
    long serverConnectTimeoutMs = 5000;
    long serverMainThreadTimeoutMs = 20000;  // the frame loop waits this long at most
    long serverWorkerTimeoutMs = 120000;
    long serverStallSeconds = 10;  // under 1 byte/s for this long: aborted
    std::size_t serverReplyLimitBytes = std::size_t{64} << 20;
    std::string webHost = "http://127.0.0.1:8080";
    std::string opener = "xdg-open";  // opens a web page; started without a shell
    std::string storeLink = "http://127.0.0.1:8080/store";
    std::string socialAppId;
    std::string socialDialogBase = "https://www.facebook.com";
    std::string socialGraphBase = "https://graph.facebook.com";
    std::string socialToken;
    std::string interfaceName = "en0";
    std::string deviceModel = "Linux Desktop";
    int screenClass = 1024;  // 480, 568 or larger: the window's long side in points
    std::string dataDir;     // the write folder; the options parser fills in the default
    std::string bundleDir;   // empty: the bundle beside the program
    bool headless = false;
    std::string camera = "auto";       // "auto" (the machine's), "test" or "none"
    std::string microphone = "auto";   // likewise
    std::string soundOutput = "auto";  // "auto" (the default output) or "none"
    // A received message plays this long at most, twice the longest recording: a movie
    // that declares hours must not silence the channel.
    long longestPlaybackSeconds = 20;
    // "auto" (the desktop's location service), "LAT,LON" (a fixed position) or "none".
    std::string position = "auto";
    int channelInfoAttempts = 3;       // attempts of one channel-info call, the first included
};

}  // namespace velmora
