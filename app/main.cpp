#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/app.h"
#include "app/options.h"
#include "app/script_table.h"
#include "platform/trace.h"
#include "tools/content_checker.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures and sounds are decoded into buffers of up to megabytes that live a frame or two:
    // mapped apart from the heap, each goes back to the system when freed, where the heap would
    // keep the largest the process ever needed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::string error;
    auto options = abc::parseOptions(argc, argv, error);
    if (!options) {
        // A bad command line still gets an "error" event where a trace would go.
        abc::Json fields = abc::Json::object();
        fields.set("text", error);
        std::printf("%s\n", abc::traceLine(0, 0, "error", fields).dump().c_str());
        std::fprintf(stderr, "%s\n%s", error.c_str(), abc::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(abc::usage(), stdout);
        return 0;
    }
    if (options->checkContent)
        return abc::runContentCheck(*options->checkContent, abc::sceneScripts());
    if (options->headless) return abc::runHeadless(*options);
    return abc::runWindow(*options);
}
