// The device-data loader: the input is the device database, merged with a
// small power-module database, links resolved, then looked up.
#include "fuzz_support.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "zan_family.h"

#include <stdlib.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // The data files are looked up in the folder "wtr" of the common data
    // folder (the current folder, which libFuzzer's corpus paths need, has
    // none).
    static const bool s_common_dir = [] {
        setenv("WTR_COMMON_DIR", FUZZ::work_dir().c_str(), 1);
        FUZZ::write_file("wtr/dovriant.wtrdb",
                         "<ROOT><ZAN_DATA><FAMILIES><VARIANT VALUE=\"V\" DATA_TYPE=\"string\"/></FAMILIES>"
                         "</ZAN_DATA></ROOT>");
        return true;
    }();
    (void)s_common_dir;
    FUZZ::write_file("wtr/devices.wtrdb", data, size);
    FUZZ::refused_cleanly([] {
        const auto root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        std::vector<std::string> texts;
        MORAVEL_DEVICE_DATA::collect_value_texts(root.get(), MORAVEL_DEVICE_DATA::split_path("ROOT|ZAN_DATA|A"), texts);
        MORAVEL_DEVICE_DATA::find_node(root.get(), MORAVEL_DEVICE_DATA::split_path("ROOT|ZAN_DATA|FAMILIES|V"),
                                       MORAVEL_DEVICE_DATA::FIND_NULL);
    });
    return 0;
}
