/*
 * Defines the plain data records that AppContext holds, one by one or as rows of its tables. They
 * have no methods and no locks; apart from the atomic fields of AppStateRecord, whoever uses them
 * must keep threads from writing and reading at the same time.
 */
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace velmora {

// The single record of settings and run-time state. Every number 0, every string empty
// at construction; start-up gives them their values. The fields that other threads
// touch are atomic.
struct AppStateRecord {
    // The atomic members make this record impossible to copy, so code has to work on the context's
    // own instance by reference.
    std::atomic<int> serverChecked{0};
    int uiImagesLoaded = 0;
    int soundOn = 0;
    // A plain string without a lock: reading it on one thread while another writes it is a data
    // race. The same holds for the other strings here.
    std::string nickname;
    int virtualWidth = 0;
    int virtualHeight = 0;
    int screenLong = 0;
    int screenShort = 0;
    int colourTheme = 0;
    std::atomic<int> powerOn{0};
    std::atomic<int> channel{0};
    int scanTarget = 0;
    std::string allUsers;
    std::string channelUsers;
    std::string channelLock;
    std::string channelLabel;
    int privateUnlocked = 0;
    bool eulaAccepted = false;
    std::string talkerName;
    std::string ownCountry;
    std::string talkerCountry;
    std::string talkerId;
};

// Written once during start-up, before any worker thread exists; read anywhere after.
struct DeviceInfoRecord {
    std::string uuid;
    std::string model;
};

struct SpriteEntry {
    int spriteId = 0;
    std::string name;
};

struct TextEntry {
    int textId = 0;
    std::string name;
    std::string effect;
};

struct ButtonEntry {
    int spriteId = 0;
    std::string name;
};

struct VirtualButtonEntry {
    int index = 0;
    std::string name;
};

struct SoundEntry {
    int soundId = 0;
    std::string name;
};

struct ImageEntry {
    int imageId = 0;
    std::string name;
};

struct ProgressBarEntry {
    int barSprite = 0;
    int backSprite = 0;
    int textId = 0;
    std::string name;
};

struct ImageLoadRequest {
    std::string name;
    std::string file;
    int filterFlag = 0;
};

struct NewsTickerRecord {
    int textId = 0;
    std::string text;
    float y = 0;
    int x = 0;
    int width = 0;
    int visible = 0;
};

struct VolumeKnobRecord {
    int spriteId = 0;
    float volume = 0;
    int frame = 0;
    int dragging = 0;
    int anchorX = 0;
    int anchorY = 0;
};

// InitColourThemes fills these by designated initialisers, which C++ requires in declaration
// order, so reordering the fields breaks that code.
struct ColourTheme {
    std::string lcdImage;
    std::string talkImage;
    std::string talkOffImage;
    std::string talkRecImage;
    std::string switchImage;
};

struct CountryFlag {
    std::string file;
    // InitFlagTable does not write this field, so filling the table again keeps the name.
    std::string imageName;
    std::string code;
};

struct IgnoredUser {
    std::string userId;
    std::string name;
    std::string date;
};

}  // namespace velmora
