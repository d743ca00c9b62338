/*
 * Works out the origin of a web address and turns a reference found in a page into a full address.
 * Both rest on Split, which accepts http and https only and breaks an address into lower-case
 * scheme and authority plus path. ResolveAddress tries the forms of a reference from the most
 * complete to the least, and whatever it returns has its fragment cut off.
 */
#include "platform/views/web/WebAddress.h"

#include <algorithm>
#include <cctype>

#include "platform/views/CssNames.h"

namespace velmora::platform {
namespace {

struct Parts {
    std::string scheme;     // "http" or "https"
    std::string authority;  // host and port, without user information
    std::string path;       // from the first "/" on, query included; may be empty
};

std::optional<Parts> Split(std::string_view address) {
    const auto colon = address.find("://");
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    Parts parts;
    parts.scheme = AsciiLower(address.substr(0, colon));
    if (parts.scheme != "http" && parts.scheme != "https") {
        return std::nullopt;
    }
    std::string_view rest = address.substr(colon + 3);
    // The authority ends at the first of these characters, so a query or fragment may follow the
    // host directly.
    const auto end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // Whatever stands before the last "@" is user information and is dropped.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (authority.empty()) {
        return std::nullopt;
    }
    parts.authority = AsciiLower(authority);
    const std::string_view defaultPort = parts.scheme == "http" ? ":80" : ":443";
    // Dropping the scheme's default port lets origins compare equal as text: under http, "host:80"
    // becomes "host", while "host:443" stays.
    if (parts.authority.ends_with(defaultPort)) {
        parts.authority.resize(parts.authority.size() - defaultPort.size());
    }
    if (end != std::string_view::npos) {
        std::string_view path = rest.substr(end);
        path = path.substr(0, path.find('#'));
        // A query directly after the host gets a slash, so "?q" becomes "/?q".
        parts.path = path.starts_with('/') ? std::string(path) : "/" + std::string(path);
    }
    return parts;
}

// Only letters, digits, "+", "-" and "." may stand before the first colon, with a letter in front.
// "mailto:x" has a scheme; "a/b:c" has none, because of the slash.
bool HasScheme(std::string_view reference) {
    const auto colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    return std::all_of(reference.begin(), reference.begin() + static_cast<long>(colon),
                       [](unsigned char c) {
                           return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                       }) &&
           std::isalpha(static_cast<unsigned char>(reference.front()));
}

}  // namespace

std::optional<std::string> OriginOf(std::string_view address) {
    const auto parts = Split(address);
    if (!parts) {
        return std::nullopt;
    }
    return parts->scheme + "://" + parts->authority;
}

std::optional<std::string> ResolveAddress(std::string_view base, std::string_view reference) {
    while (!reference.empty() && std::isspace(static_cast<unsigned char>(reference.front()))) {
        reference.remove_prefix(1);
    }
    while (!reference.empty() && std::isspace(static_cast<unsigned char>(reference.back()))) {
        reference.remove_suffix(1);
    }
    if (reference.empty()) {
        return std::nullopt;
    }
    if (HasScheme(reference)) {
        // Split serves only as a check here, so other schemes give nothing. The address itself is
        // returned as written, with its case, port and user information.
        if (!Split(reference)) {
            return std::nullopt;
        }
        return std::string(reference.substr(0, reference.find('#')));
    }
    const auto page = Split(base);
    if (!page) {
        return std::nullopt;
    }
    std::string resolved;
    // Must be tested before the single slash, which would match as well. The reference brings its
    // own host and takes just the scheme from the page.
    if (reference.starts_with("//")) {
        resolved = page->scheme + ":" + std::string(reference);
        return Split(resolved) ? std::optional(resolved.substr(0, resolved.find('#')))
                               : std::nullopt;
    }
    const std::string origin = page->scheme + "://" + page->authority;
    if (reference.starts_with('/')) {
        resolved = origin + std::string(reference);
    } else {
        // The query goes first because it may hold slashes of its own. From "/a/b?q=/z" the folder
        // is "/a/", so the reference "c" gives "/a/c"; an empty page path gives "/".
        std::string folder = page->path.substr(0, page->path.find('?'));
        folder = folder.substr(0, folder.rfind('/') + 1);
        resolved = origin + (folder.empty() ? "/" : folder) + std::string(reference);
    }
    return resolved.substr(0, resolved.find('#'));
}

}  // namespace velmora::platform
