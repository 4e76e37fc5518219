#pragma once
// The one error type of content loading: where (file, JSON path) and what is wrong.

#include <stdexcept>
#include <string>

namespace engine::content {

class ContentError : public std::runtime_error {
public:
    // `file` is relative to the content root ("scenes/First.json"); `jsonPath` is a JSON pointer
    // ("/objects/2/components/0/fields/speed"), empty for the whole file.
    ContentError(std::string file, std::string jsonPath, std::string problem);

    const std::string& File() const { return _file; }
    const std::string& JsonPath() const { return _jsonPath; }
    const std::string& Problem() const { return _problem; }

private:
    std::string _file;
    std::string _jsonPath;
    std::string _problem;
};

}  // namespace engine::content
