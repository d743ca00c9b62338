/*
 * Finds the running program's folder and picks a bundle folder near it; file-system errors arrive
 * as error codes, not exceptions.
 */
#include "app/BundleFolder.h"

#include <system_error>

namespace velmora {

std::filesystem::path BundleBesideProgram(const std::filesystem::path& programFolder) {
    const std::filesystem::path installed = programFolder / "bundle";
    const std::filesystem::path buildTree = programFolder.parent_path() / "bundle";
    std::error_code error;
    // For /b/app, /b/app/bundle wins if it is a directory, then /b/bundle.
    if (!std::filesystem::is_directory(installed, error) &&
        std::filesystem::is_directory(buildTree, error)) {
        return buildTree;
    }
    return installed;
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace velmora
