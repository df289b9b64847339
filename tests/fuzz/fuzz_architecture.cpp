// The architecture loader: the input is a family's architecture file.
#include "fuzz_support.h"
#include "zan_architecture.h"
#include "zan_family.h"

#include <stdlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // The static's initialiser runs on the first input only, so the variable is set before any
    // load.
    static const bool s_common_dir = [] {
        setenv("WTR_COMMON_DIR", FUZZ::work_dir().c_str(), 1);
        return true;
    }();
    (void)s_common_dir;
    // Each input replaces this file before the load below.
    FUZZ::write_file("wtr/arch_kazrin.wtrdb", data, size);
    FUZZ::refused_cleanly([] { ZAN_ARCHITECTURE::load(ZAN_FAMILY::KAZRIN, nullptr); });
    return 0;
}
