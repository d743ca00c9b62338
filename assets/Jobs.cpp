/*
 * Builds the list of files in the asset bundle, pairing a file name with a function that draws or
 * synthesises the content and writes it to a path. Nothing is rendered while the list is built:
 * the drawing runs when a job's write function is called, and its bool result comes from the save.
 * Because that call comes later, the lambdas hold their own copies of fonts, themes and icons, and
 * the one reference they keep is to a static layout. File names must stay distinct, since jobs may
 * run in parallel.
 */
#include "assets/Jobs.h"

#include <set>

#include "assets/Flags.h"
#include "assets/Sounds.h"
#include "assets/WorldMap.h"
#include "community/map/WorldMapFile.h"
#include "core/AssetTables.h"

namespace velmora::assets {
namespace {

// Wraps a drawing function so that the canvas exists only during the write call. The draw function
// is moved into the job, so whatever it captured lives as long as the job does.
Job Image(std::string file, std::function<Canvas()> draw) {
    return {std::move(file),
            [draw = std::move(draw)](const std::string& path) { return draw().SavePng(path); }};
}

// Takes a plain function pointer, as the sounds need no captured state; synthesis happens inside
// the write call, like the drawing in Image.
Job Sound(std::string file, Samples (*synthesise)()) {
    return {std::move(file),
            [synthesise](const std::string& path) { return SaveWave(path, synthesise()); }};
}

}  // namespace

std::vector<Job> AllJobs(const Fonts& fonts) {
    std::vector<Job> jobs;
    // The rack lambda may keep a reference to the layout because Layouts() returns a static vector
    // that outlives this function. The fonts are copied, since the caller's object may be gone
    // when the job runs.
    for (const ClassLayout& layout : Layouts()) {
        jobs.push_back(
            Image(layout.rackFile, [&layout, fonts] { return DrawRack(layout, fonts); }));
    }
    struct Themed {
        Theme theme;
        std::string suffix;
    };
    for (const Themed& t : {Themed{Theme::Blue, "blu"}, Themed{Theme::Orange, "arancione"},
                            Themed{Theme::Green, "verde"}}) {
        // A copy, because t refers into a temporary list that ends with the loop. The drawing
        // functions that take a pointer get the address of the lambda's own copy, which lives
        // through the call.
        const Theme theme = t.theme;
        jobs.push_back(Image("lcd_" + t.suffix + ".png", [theme] { return DrawLcd(&theme); }));
        jobs.push_back(
            Image("switch_" + t.suffix + ".png", [theme] { return DrawSwitch(&theme); }));
        jobs.push_back(
            Image("talk_" + t.suffix + ".png", [theme, fonts] { return DrawTalk(theme, fonts); }));
    }
    // A null theme selects the unlit drawing, so these files need no theme of their own.
    jobs.push_back(Image("lcd_off.png", [] { return DrawLcd(nullptr); }));
    jobs.push_back(Image("switch_off.png", [] { return DrawSwitch(nullptr); }));
    jobs.push_back(Image("talk_off.png", [fonts] { return DrawTalk(TalkLook::Off, fonts); }));
    jobs.push_back(Image("talk_rec.png", [fonts] { return DrawTalk(TalkLook::Recording, fonts); }));

    struct Pair {
        std::string stem;
        Icon icon;
        int size;
    };
    // The colour button keeps nearest filtering, so it is drawn at its panel size.
    for (const Pair& p :
         {Pair{"lcd_c", Icon::Colour, 64}, Pair{"scan", Icon::Scan, 128},
          Pair{"replay", Icon::Replay, 128}, Pair{"canale_avanti", Icon::ChannelUp, 128},
          Pair{"canale_indietro", Icon::ChannelDown, 128}, Pair{"private", Icon::Private, 128},
          Pair{"face", Icon::Share, 128}, Pair{"toggle_camera", Icon::Camera, 128}}) {
        // Copied out of the temporary list for the same reason as the theme above; the [=] lambdas
        // then hold an icon and a size by value.
        const Icon icon = p.icon;
        const int size = p.size;
        // One stem gives two files, for example "scan_su.png" for the raised face and
        // "scan_giu.png" for the pressed one.
        jobs.push_back(Image(p.stem + "_su.png", [=] { return DrawButton(icon, Face::Up, size); }));
        jobs.push_back(
            Image(p.stem + "_giu.png", [=] { return DrawButton(icon, Face::Pressed, size); }));
    }
    jobs.push_back(Image("vol_sprite_2.png", [] { return DrawKnobStrip(); }));

    struct LedFile {
        std::string file;
        LedLook look;
    };
    for (const LedFile& led :
         {LedFile{"led_idle.png", LedLook::GreenDim}, LedFile{"led_download.png", LedLook::Green},
          LedFile{"led_upload.png", LedLook::Red}, LedFile{"led_errore.png", LedLook::RedDim},
          LedFile{"led_spento.png", LedLook::Off}}) {
        const LedLook look = led.look;
        jobs.push_back(Image(led.file, [look] { return DrawLed(look); }));
    }
    jobs.push_back(Image("base_progressbar.png", [] { return DrawProgressFrame(); }));
    jobs.push_back(Image("progressbar_verde.png", [] { return DrawProgressBar(); }));
    jobs.push_back(
        Image("ignore.png", [fonts] { return DrawTab("IGNORE", TabLook::Plain, fonts); }));
    jobs.push_back(
        Image("ignore2.png", [fonts] { return DrawTab("IGNORE LIST", TabLook::Plain, fonts); }));
    jobs.push_back(
        Image("report.png", [fonts] { return DrawTab("REPORT", TabLook::Warning, fonts); }));
    jobs.push_back(Image("accept.png",
                         [fonts] { return DrawAnswerButton("ACCEPT", Rgb(40, 150, 60), fonts); }));
    jobs.push_back(Image("decline.png",
                         [fonts] { return DrawAnswerButton("DECLINE", Rgb(180, 40, 36), fonts); }));
    jobs.push_back(Image("ign_list.png", [] { return DrawIgnoreListIcon(); }));
    jobs.push_back(Image("velmora_256.png", [fonts] { return DrawSharePicture(fonts); }));
    // Twice the width the map shows it at, for the linear filter to draw from.
    jobs.push_back({std::string(WorldMapFile), [](const std::string& path) {
                        // DrawWorldMap can come back empty, so the result is tested before it is
                        // used, and an empty one makes the job report false.
                        const auto map = DrawWorldMap(VELMORA_WORLD_PICTURE, 660);
                        return map && map->SavePng(path);
                    }});
    jobs.push_back(
        Image("pixelmix.png", [fonts] { return DrawBitmapFont(fonts, FontLook::Plain); }));
    jobs.push_back(
        Image("pixelmix_ombra.png", [fonts] { return DrawBitmapFont(fonts, FontLook::Shadowed); }));

    // One flag per file of the box's own flag table, drawn for the code that selects it.
    std::set<std::string> files;
    for (const CountryFlag& row : FlagRows()) {
        // insert().second is true only for the first row that names a file. If two codes share one
        // file, the first row's code is drawn and later rows are skipped, which keeps two jobs
        // from writing the same path.
        if (files.insert(row.file).second) {
            const std::string code = row.code;
            jobs.push_back(Image(row.file, [code, fonts] { return DrawFlag(code, fonts); }));
        }
    }

    // "scelta" plays "rivedove_empty.wav" and "rivedove_empty" plays "scelta.wav", so each
    // file holds the sound heard under the other name.
    jobs.push_back(Sound("click.wav", ClickSound));
    jobs.push_back(Sound("noise.wav", NoiseSound));
    jobs.push_back(Sound("rivedove_on.wav", SwitchOnSound));
    jobs.push_back(Sound("rivedove_off.wav", SwitchOffSound));
    jobs.push_back(Sound("rivedove_empty.wav", ArrivalChime));
    jobs.push_back(Sound("scelta.wav", UserCountBlip));
    return jobs;
}

}  // namespace velmora::assets
