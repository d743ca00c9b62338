#pragma once

#include <functional>
#include <string>
#include <vector>

#include "assets/Bundle.h"

namespace velmora::assets {

// One file of the bundle and how to write it; jobs share nothing, so they run in parallel.
struct Job {
    std::string file;
    std::function<bool(const std::string& path)> write;
};

std::vector<Job> AllJobs(const Fonts& fonts);

}  // namespace velmora::assets
