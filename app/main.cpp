#include <malloc.h>

#include <cstdio>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
    // Keep the heap once it has grown, and big blocks in it: giving pages back and faulting them in
    // again every frame costs more time than the few megabytes are worth.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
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
