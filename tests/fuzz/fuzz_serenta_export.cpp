// Export files of the host tool and designs, opened on a Serenta model as the
// batch conversion opens them (see fuzz_controller_model.h).
#include "fuzz_controller_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FUZZ::open_write_and_save(FUZZ::family_model("Serenta"), data, size);
    return 0;
}
