#pragma once

#include <filesystem>

namespace velmora {

// The bundle of images, fonts and sounds when no setting names one: the folder "bundle"
// beside the program (installed), else the one beside the program's folder (the build
// tree keeps the program in app/ and the bundle at the top). Falls back to the first.
std::filesystem::path BundleBesideProgram(const std::filesystem::path& programFolder);

// The folder of the running program, from /proc/self/exe; empty when it cannot be read.
std::filesystem::path ProgramFolder();

}  // namespace velmora
