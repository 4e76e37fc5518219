/*
 * Vets content paths in two stages: PathProblem judges the text without touching the disk, and
 * StaysInside compares resolved paths.
 */
#include "engine/content/internal/paths.h"

#include <system_error>

namespace engine::content::detail {

std::optional<std::string> PathProblem(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.find('\\') != std::string_view::npos) return "backslashes are not allowed; use '/'";
    if (path.find('\0') != std::string_view::npos) return "the path contains a NUL character";
    if (path.front() == '/') return "absolute paths are not allowed";
    if (path.size() >= 2 && path[1] == ':') return "absolute paths are not allowed";
    // Walks the segments between slashes. "a/../b" passes "a", then stops at "..". For "a/" the
    // last start equals the length, so the segment is empty and refused.
    size_t start = 0;
    while (true) {
        const size_t end = path.find('/', start);
        const std::string_view segment = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (segment.empty()) return "empty path segments ('//' or a trailing '/') are not allowed";
        if (segment == "..") return "'..' would leave the content folder";
        if (segment == ".") return "'.' segments are not allowed";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

bool StaysInside(const std::filesystem::path& root, const std::filesystem::path& full) {
    std::error_code error;
    const auto canonicalRoot = std::filesystem::weakly_canonical(root, error);
    if (error) return false;
    const auto canonicalFull = std::filesystem::weakly_canonical(full, error);
    if (error) return false;
    const auto relative = canonicalFull.lexically_relative(canonicalRoot);
    // With root /c, /c/x.json gives "x.json" and passes, while /d/x.json gives "../d/x.json" and
    // fails. The empty test must come first, as an empty path has no first element to read.
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

std::string WithoutJsonExtension(std::string_view path) {
    constexpr std::string_view kExtension = ".json";
    // Strictly longer, so a bare ".json" is kept rather than becoming empty.
    if (path.size() > kExtension.size() && path.substr(path.size() - kExtension.size()) == kExtension)
        path.remove_suffix(kExtension.size());
    return std::string(path);
}

}  // namespace engine::content::detail
