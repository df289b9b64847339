// The second-generation device-hierarchy walk on synthetic devices: one die
// type with two molecules (both with a static power model and two
// variables) and as many die instances, each a sector of the package, as
// give 100, 1,000 and 10,000 molecule entries. Each run removes the leakage
// groups and walks again (the validation report included). The items
// processed are molecule entries, so the rate gives the time per entry. The
// rails are left out: their lookups are measured with the device data.
#include "configuration_mapping_rules.h"
#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "moravel_device_data.h"
#include "pe_manager_pe2.h"
#include "zan_architecture.h"
#include "zan_configuration.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Both the base manager and the installed architecture are keyed by this family, so the two have
// to use the same constant.
constexpr ZAN_FAMILY s_family = ZAN_FAMILY::WAVENHOLT;
const std::string s_main = "main_thermal_calculations";
// This has to match the number of molecule() calls in device_data(): it turns an entry count into
// an instance count, so 10,000 entries become 5,000 die instances.
constexpr int s_molecules_per_instance = 2;

// Indentation gives the nesting. The names chosen here reappear in the model file names written by
// SYNTHETIC_DEVICE: "WV5EA" in WV5E_WV5EA.pdb, and "p1" in wv_periphery_p1.pdb and
// wv_periphery_p1_supply_map.pdb. Rename them together.
const char* const s_pdev_table = "model_ids\n"
                                 "  WV5E\n"
                                 "    BLOCK\n"
                                 "      A = \"WV5EA\"\n"
                                 "topcell_models\n"
                                 "  A\n"
                                 "    WV5E\n"
                                 "      wv_periphery\n"
                                 "        topcell = \"p1\"\n"
                                 "        dynamic = \"p1\"\n"
                                 "        supply_map = \"p1\"\n";

// The variable and field names pair up with the settings in device_data(), joined by two
// underscores: frequency_mhz under sig_clock corresponds to sig_clock__frequency_mhz. The
// frequency is 0 here, while the device data carries 100.
const char* const s_periphery_model = "wv_clock_sector\n"
                                      "  supplies\n"
                                      "    vcc\n"
                                      "  variables\n"
                                      "    sig_clock\n"
                                      "      frequency_mhz = 0\n"
                                      "      toggle_fraction = 1\n"
                                      "wv_io_lane\n"
                                      "  supplies\n"
                                      "    vccio\n"
                                      "  variables\n"
                                      "    sig_data\n"
                                      "      frequency_mhz = 0\n"
                                      "      toggle_fraction = 0.5\n";

void write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and is complete before anything loads it.
    std::ofstream(path) << text;
}

// Builds one childless element, for example value("COUNT", "16", "int") gives <COUNT VALUE="16"
// DATA_TYPE="int"/>. The text goes in unescaped, so it must hold no quotes or markup characters.
std::string value(const std::string& tag, const std::string& text, const char* type = "string")
{
    return "<" + tag + " VALUE=\"" + text + "\" DATA_TYPE=\"" + type + "\"/>";
}

// Builds one molecule entry, whose name serves as both tag and VALUE, with its count and a single
// unconfigured attribute set to 100.
std::string molecule(const std::string& name, int count, const std::string& setting)
{
    return "<" + name + " VALUE=\"" + name + "\" DATA_TYPE=\"string\">" + value("COUNT", std::to_string(count), "int") +
           "<UNCONFIGURED_ATTRIBUTES><" + setting + " VALUE=\"" + setting + "\" DATA_TYPE=\"string\">" +
           value("SETTING", "100", "double") + "</" + setting + "></UNCONFIGURED_ATTRIBUTES></" + name + ">";
}

// The device data of a package with the given number of WV5E instances.
std::string device_data(int instances)
{
    std::string die_instances;
    std::string sectors;
    // Counting starts at 1, so the names run from u1 and the boxes from x = 1000. Each box is 900
    // wide on a pitch of 1000: u1 spans 1000 to 1900 and u2 starts at 2000, so sectors never
    // overlap.
    for (int i = 1; i <= instances; ++i)
    {
        // The same name goes into the die instance list and the sector's INSTANCE, which is what
        // ties the two together.
        const std::string name = "u" + std::to_string(i);
        die_instances += value("DIE_INSTANCE", name);
        sectors += "<" + name + ">" + value("INSTANCE", name) + value("DIE", "WV5E") + "<BOX>" +
                   value("LEFT", std::to_string(i * 1000), "int") + value("BOTTOM", "0", "int") +
                   value("RIGHT", std::to_string(i * 1000 + 900), "int") + value("TOP", "900", "int") +
                   value("ORIENTATION", "N") + "</BOX></" + name + ">";
    }
    // The die type and its two molecules appear once whatever the instance count; only the
    // instance and sector lists grow.
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Serenta\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D1\" DATA_TYPE=\"string\">" +
           value("DEVICE_REVISION", "A") +
           "<WV5E VALUE=\"WV5E\" DATA_TYPE=\"string\"><POWER_ELEMENTS>"
           "<wv_periphery VALUE=\"wv_periphery\" DATA_TYPE=\"string\">" +
           molecule("wv_clock_sector", 16, "sig_clock__frequency_mhz") +
           molecule("wv_io_lane", 8, "sig_data__frequency_mhz") +
           "</wv_periphery></POWER_ELEMENTS></WV5E>"
           "<XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\"><PACKAGES>"
           "<PACKAGE VALUE=\"P1\" DATA_TYPE=\"string\"><PKG_BALL_TO_DIE_BUMPS>"
           "<WV5E VALUE=\"WV5E\" DATA_TYPE=\"string\"><DIE_INSTANCES>" +
           die_instances + "</DIE_INSTANCES></WV5E></PKG_BALL_TO_DIE_BUMPS><SECTORS>" + sectors +
           "</SECTORS></PACKAGE></PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>"
           "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>\n";
}

// The manager with the main configuration added by hand and the rails left
// out.
class BENCH_PE2_MANAGER : public PE_MANAGER_PE2
{
public:
    BENCH_PE2_MANAGER() : PE_MANAGER_PE2(s_family)
    {
        auto main = std::make_unique<ZAN_CONFIGURATION>();
        // Family, device, grade and package repeat the VALUE keys written by device_data(), so a
        // change there has to be made here too.
        const std::vector<std::pair<std::string, std::string>> fields = {
            {"family", "Serenta"}, {"device", "D1"},      {"xcvr_grade", "X1"},         {"package", "P1"},
            {"temp_grade", "EXT"}, {"device_znum", "Z1"}, {"hidden_base_device", "D1"}, {"input_temperature", "85"}};
        for (const auto& [name, text] : fields)
        {
            // The temperature is the one numeric field; the others are created as strings before
            // their text is parsed.
            std::unique_ptr<FIELD_VALUE> field =
                FIELD_VALUE::create(name == "input_temperature" ? FIELD_DATA_TYPE::DOUBLE : FIELD_DATA_TYPE::STRING);
            field->set_value_from_string(text, true);
            main->add_field(FIELD_TYPE_ID("main", name), std::move(field));
        }
        m_configurations[s_main].push_back(std::move(main));
    }

    // The empty body keeps rail lookups out of the timed walk.
    void set_power_element_rails(PE_GROUP&,
                                 const UTN_DAG_NODE&,
                                 const UTN_DAG_NODE&,
                                 UTN_MICRO_TNODES_ENUM,
                                 const std::string&,
                                 const std::string&,
                                 const PDEV_ZANM_MANAGER::PATH&) override
    {
    }
};

// The data files in a folder of their own, which is the working folder and
// the common folder while the benchmark runs.
class SYNTHETIC_DEVICE
{
public:
    // m_previous is taken while the old working folder is still current. The instance count and
    // process id in the folder name keep different sizes and concurrent runs apart.
    explicit SYNTHETIC_DEVICE(int instances)
        : m_dir(std::filesystem::temp_directory_path() /
                ("wtr_bench_pe2_hierarchy_" + std::to_string(instances) + "_" + std::to_string(::getpid()))),
          m_previous(std::filesystem::current_path())
    {
        write(m_dir / "devices.wtrdb", device_data(instances));
        write(m_dir / "dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        write(m_dir / "wtr/engine/pdev/wavenholt.pdb", s_pdev_table);
        write(m_dir / "wtr/engine/models/wavenholt/WV5E_WV5EA.pdb", "BLOCK\n  wv_clock_sector = 1\n  wv_io_lane = 1\n");
        write(m_dir / "wtr/engine/models/wavenholt/wv_periphery_p1.pdb", s_periphery_model);
        write(m_dir / "wtr/engine/models/wavenholt/wv_periphery_p1_supply_map.pdb", "wv_clock_sector\nwv_io_lane\n");
        // The files are written and both folder settings made before load() is called, since the
        // data is found through them.
        std::filesystem::current_path(m_dir);
        ::setenv("WTR_COMMON_DIR", m_dir.c_str(), 1);
        MORAVEL_DEVICE_DATA::load(s_family);
        auto architecture = std::make_unique<ZAN_ARCHITECTURE>(s_family);
        architecture->add_configuration_mapping_rules(s_main, std::make_unique<CONFIGURATION_MAPPING_RULES>());
        // Ownership passes to the registry here, so the mapping rules are added beforehand.
        ZAN_ARCHITECTURE::install(s_family, std::move(architecture));
    }
    // The working folder is restored before the temporary one is deleted. The error_code overload
    // keeps a failed deletion from throwing out of the destructor.
    ~SYNTHETIC_DEVICE()
    {
        ZAN_ARCHITECTURE::install(s_family, nullptr);
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // A copy would delete the folder and uninstall the architecture a second time.
    SYNTHETIC_DEVICE(const SYNTHETIC_DEVICE&) = delete;
    SYNTHETIC_DEVICE& operator=(const SYNTHETIC_DEVICE&) = delete;

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
};

void hierarchy_walk(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    // Declared before the manager, so the data is in place when the manager is built and is torn
    // down after it is destroyed.
    const SYNTHETIC_DEVICE device(entries / s_molecules_per_instance);
    BENCH_PE2_MANAGER manager;
    for (auto _ : state)
    {
        // Without the removal, groups from earlier iterations would still be there for the next
        // walk. Its cost is part of the measured time.
        manager.remove_power_elements_in_scope(s_main, PE_SCOPE_LEAKAGE);
        manager.create_power_elements(s_main, 0, PE_SCOPE_LEAKAGE);
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
// The arguments are molecule entries, giving 50, 500 and 5,000 die instances.
BENCHMARK(hierarchy_walk)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
