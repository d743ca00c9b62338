/*
 * Checks that a time point is written as local time by a pattern. Each case sets the process's
 * time zone through a guard object, formats, and lets the guard restore the old zone before the
 * next case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/device/DateFormatter.h"

namespace velmora::platform {
namespace {

// Sets the process's time zone for one test and puts the old one back.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        // The 1 overwrites a value already set. The C library takes up the new zone through tzset.
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        // An absent variable and an empty one are different settings, hence the optional: absent
        // is restored by unsetting.
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

// The seconds are fixed at 9, a single digit, so a pattern with seconds shows its leading zero.
std::chrono::system_clock::time_point Utc(int year, int month, int day, int hour, int minute) {
    using namespace std::chrono;
    return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} +
           seconds{9};
}

TEST(DateFormatter, WritesTheLocalTimeWithLeadingZerosAndLiteralsUnchanged) {
    struct Case {
        const char* zone;
        std::chrono::system_clock::time_point when;
        const char* pattern;
        const char* text;
    };
    // In POSIX notation "CET-1" is one hour ahead of UTC, so 23:30 on 31 December 2013 becomes
    // 00:30 on 1 January 2014 and changes every date field.
    for (const Case& c : {
             Case{"UTC0", Utc(2013, 4, 5, 7, 8), "dd-MM-yyyy HH:mm", "05-04-2013 07:08"},
             Case{"CET-1", Utc(2013, 12, 31, 23, 30), "dd-MM-yyyy HH:mm", "01-01-2014 00:30"},
             Case{"UTC0", Utc(2024, 2, 29, 18, 59), "yyyy/MM/dd HH.mm.ss", "2024/02/29 18.59.09"},
         }) {
        TimeZone zone(c.zone);
        EXPECT_EQ(FormatLocalDate(c.when, c.pattern), c.text) << c.zone << " " << c.pattern;
    }
}

}  // namespace
}  // namespace velmora::platform
