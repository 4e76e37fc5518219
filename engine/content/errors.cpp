/*
 * Joins file, JSON path and problem into the what() text, leaving out an empty path.
 */
#include "engine/content/errors.h"

namespace engine::content {
namespace {

std::string Compose(const std::string& file, const std::string& jsonPath, const std::string& problem) {
    std::string text = file;
    if (!jsonPath.empty()) text += ": " + jsonPath;
    return text + ": " + problem;
}

}  // namespace

// The base is initialised first, so Compose reads the strings before the members move them away.
ContentError::ContentError(std::string file, std::string jsonPath, std::string problem)
    : std::runtime_error(Compose(file, jsonPath, problem)),
      _file(std::move(file)),
      _jsonPath(std::move(jsonPath)),
      _problem(std::move(problem)) {}

}  // namespace engine::content
