/*
 * Passes each log line to the registered captures and then to a stderr logger, all under one
 * mutex. Captures add themselves on construction and remove themselves on destruction. The print
 * level and the print switch act on the logger alone.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace engine::log {

namespace {

// Lines may come from the save writer's thread as well as the game's.
struct State {
    // The sink is spdlog's single-threaded kind, so it relies on the mutex that Write holds.
    State()
        : logger(
              std::make_shared<spdlog::logger>("pillowhop", std::make_shared<spdlog::sinks::stderr_color_sink_st>())) {
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::info);
    }
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::vector<Capture*> captures;
    bool printing = true;
};

State& GetState() {
    // Built on first use, so logging already works during static initialization.
    static State state;
    return state;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Info: return spdlog::level::info;
        case Level::Warning: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    // Reached only by a value outside the enum.
    return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view text) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    for (Capture* capture : state.captures) capture->_lines.push_back({level, std::string(text)});
    // The text is an argument, not the format string, so braces in it print unchanged.
    if (state.printing) state.logger->log(ToSpd(level), "{}", text);
}

void SetPrintLevel(Level level) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.logger->set_level(ToSpd(level));
}

void SetPrinting(bool enabled) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.printing = enabled;
}

Capture::Capture() {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(this);
}

Capture::~Capture() {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    auto& captures = state.captures;
    // Removal is by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

int Capture::Count(std::string_view fragment) const {
    // Counts lines, not occurrences: a line holding the fragment twice counts once, and an empty
    // fragment matches every line.
    return static_cast<int>(std::count_if(
        _lines.begin(), _lines.end(), [&](const Line& line) { return line.text.find(fragment) != std::string::npos; }));
}

int Capture::Count(Level level) const {
    return static_cast<int>(
        std::count_if(_lines.begin(), _lines.end(), [&](const Line& line) { return line.level == level; }));
}

std::vector<std::string> Capture::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(_lines.size());
    for (const Line& line : _lines) texts.push_back(line.text);
    return texts;
}

}  // namespace engine::log
