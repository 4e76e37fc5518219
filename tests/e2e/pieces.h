#pragma once
// A level's signature pieces: the top-level objects that content/scripts/<level>.pieces names, one
// a line, `#` starting a comment. The pieces the level introduces or tests; a winning run uses them.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace e2e {

inline std::vector<std::string> SignaturePieces(const std::filesystem::path& content, const std::string& level) {
    std::vector<std::string> pieces;
    std::ifstream in(content / "scripts" / (level + ".pieces"));
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        pieces.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
    }
    return pieces;
}

}  // namespace e2e
