// The device-data loader: the input is the device database, merged with a
// small power-module database, links resolved, then looked up.
#include "fuzz_support.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "zan_family.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool s_in_work_dir = [] {
        std::filesystem::current_path(FUZZ::work_dir());
        FUZZ::write_file("dovriant.wtrdb",
                         "<ROOT><ZAN_DATA><FAMILIES><VARIANT VALUE=\"V\" DATA_TYPE=\"string\"/></FAMILIES>"
                         "</ZAN_DATA></ROOT>");
        return true;
    }();
    (void)s_in_work_dir;
    FUZZ::write_file("devices.wtrdb", data, size);
    FUZZ::refused_cleanly([] {
        const auto root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        std::vector<std::string> texts;
        MORAVEL_DEVICE_DATA::collect_value_texts(root.get(), MORAVEL_DEVICE_DATA::split_path("ROOT|ZAN_DATA|A"), texts);
        MORAVEL_DEVICE_DATA::find_node(root.get(), MORAVEL_DEVICE_DATA::split_path("ROOT|ZAN_DATA|FAMILIES|V"),
                                       MORAVEL_DEVICE_DATA::FIND_NULL);
    });
    return 0;
}
