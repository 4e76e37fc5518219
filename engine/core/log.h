#pragma once
// The engine log: information, warning and error lines on spdlog, and a capture tests can read.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

void Write(Level level, std::string_view text);

inline void Info(std::string_view text) { Write(Level::Info, text); }
inline void Warning(std::string_view text) { Write(Level::Warning, text); }
inline void Error(std::string_view text) { Write(Level::Error, text); }

template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Lines below this level are not printed (captures still see every line).
void SetPrintLevel(Level level);
// Silences printing entirely, e.g. in tests; captures still see every line.
void SetPrinting(bool enabled);

struct Line {
    Level level;
    std::string text;
};

// Records every line written while it lives. Captures nest; each sees all lines. Lines may be
// written from any thread; read them once the other threads are done (the save queue waited for).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    // Lines whose text contains `fragment`.
    int Count(std::string_view fragment) const;
    int Count(Level level) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    // Texts only, in order.
    std::vector<std::string> Texts() const;
    void Clear() { _lines.clear(); }

private:
    friend void Write(Level, std::string_view);
    std::vector<Line> _lines;
};

}  // namespace engine::log
