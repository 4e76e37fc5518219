#include <cstdio>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
    auto parsed = app::ParseOptions(argc, argv);
    if (auto* exit = std::get_if<app::EarlyExit>(&parsed)) {
        std::fprintf(exit->code == 0 ? stdout : stderr, "%s\n", exit->text.c_str());
        return exit->code;
    }
    const app::Options& options = std::get<app::Options>(parsed);
    if (options.checkContent) return app::CheckContent(options);
    if (options.headless) return app::RunHeadless(options);
#ifdef __EMSCRIPTEN__
    return app::RunInBrowser(options);
#endif
    return app::RunWindowed(options);
}
