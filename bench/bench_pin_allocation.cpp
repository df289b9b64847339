// Pin-to-bank allocation on a package of 100 I/O banks of 40 pins, each on a
// "vccn" net of its own, with I/O buffers asking for 10 voltages (three
// groups each, 4,380 pins for 4,000, so the nets run out first). Collectors:
// the three readers that gather the allocation's inputs (requested pins,
// banks per net, pins per bank); Allocation: the whole allocation, those
// readers included. The goal is Allocation at most twice Collectors.
#include "jx_group_test_manager.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "moravel_device_data.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int s_banks = 100;
constexpr int s_bank_pins = 40;
constexpr int s_voltages = 10;

std::string bank_key(int index)
{
    char text[8];
    std::snprintf(text, sizeof text, "B%03d", index);
    return text;
}

std::string device_data()
{
    std::string io_banks;
    std::string destinations;
    for (int index = 0; index < s_banks; ++index)
    {
        const std::string key = bank_key(index);
        std::string name = key;
        name[0] = 'b';
        io_banks += "<IO_BANK VALUE=\"" + key +
                    "\" DATA_TYPE=\"string\"><BANK_TYPE VALUE=\"IO\" DATA_TYPE=\"string\"/>" + "<PINS VALUE=\"" +
                    std::to_string(s_bank_pins) + "\" DATA_TYPE=\"int\"/><IO_BANK_NAME VALUE=\"" + name +
                    "\" DATA_TYPE=\"string\"/></IO_BANK>";
        destinations += "<DEST_UID VALUE=\"" + key + "\" DATA_TYPE=\"string\"><PKG_NET VALUE=\"vccn_" + name +
                        "\" DATA_TYPE=\"string\"/></DEST_UID>";
    }
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D1\" DATA_TYPE=\"string\"><XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\">"
           "<PACKAGES><PACKAGE VALUE=\"P1\" DATA_TYPE=\"string\"><IO_BANKS>" +
           io_banks + "</IO_BANKS><PKG_NETS><PKG_NET VALUE=\"VCCN\" DATA_TYPE=\"string\"><DEST_UIDS>" + destinations +
           "</DEST_UIDS></PKG_NET></PKG_NETS></PACKAGE></PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE></DEVICES>"
           "</FAMILY></FAMILIES></ZAN_DATA></ROOT>";
}

// The device data loaded and a manager with the I/O buffers selected on it.
struct WORLD
{
    WORLD() : inside(work.path()), common_dir("WTR_COMMON_DIR", work.path().string())
    {
        work.write("devices.wtrdb", device_data());
        work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        manager.select("Fam", "D1", "X1", "P1");
        for (int voltage = 0; voltage < s_voltages; ++voltage)
        {
            for (int group = 0; group < 3; ++group)
                manager.add_group("io", "io_buffer_out", 100 + 10 * voltage + group, {{"vccn", 1000 + 100 * voltage}},
                                  {}, static_cast<uint32_t>(voltage));
        }
    }

    TEMP_DIR work;
    CURRENT_DIR inside;
    SCOPED_ENV common_dir;
    JX_GROUP_TEST_MANAGER manager;
};

void BM_Collectors(benchmark::State& state)
{
    WORLD world;
    for (auto _ : state)
    {
        PE_MANAGER_JX::PINS_PER_VOLTAGE pins;
        world.manager.count_pins_per_voltage(pins, "vccn");
        PE_MANAGER_JX::BANKS_PER_PACKAGE_NET banks;
        world.manager.get_banks_per_package_net(banks, "vccn");
        PE_MANAGER_JX::PINS_PER_BANK bank_pins;
        world.manager.get_io_bank_pin_counts(bank_pins);
        benchmark::DoNotOptimize(pins);
        benchmark::DoNotOptimize(banks);
        benchmark::DoNotOptimize(bank_pins);
    }
}
BENCHMARK(BM_Collectors)->Unit(benchmark::kMicrosecond);

void BM_Allocation(benchmark::State& state)
{
    WORLD world;
    for (auto _ : state)
    {
        PE_MANAGER_JX::BANK_SUPPLY_VOLTAGES voltages;
        std::vector<std::string> messages;
        world.manager.allocate_pins_to_banks(voltages, messages, "vccn", 0);
        if (voltages.size() != s_banks || messages.size() != 1)
            state.SkipWithError("unexpected allocation");
        benchmark::DoNotOptimize(voltages);
    }
}
BENCHMARK(BM_Allocation)->Unit(benchmark::kMicrosecond);
} // namespace
