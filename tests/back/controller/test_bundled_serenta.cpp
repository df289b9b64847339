// The bundled Serenta device: its device data and the engine data read
// together, as the second-generation manager reads them.

#include "controller.h"
#include "controller_test_access.h"
#include "current_dir.h"
#include "field_type_description.h"
#include "field_value.h"
#include "ini_settings.h"
#include "kazrin/hbm_vendor_stack_kz.h"
#include "make_field_value.h"
#include "model.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "output_fields_file.h"
#include "pdev_zanm_manager.h"
#include "pe_manager_wv.h"
#include "read_file.h"
#include "scoped_cfg_value.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "serenta_model_test.h"
#include "temp_dir.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes_dag.h"
#include "pwx_pe/pe2.h"
#include "pwx_pe/pe_leakage_parameters.h"
#include "pwx_pe/pe_micro_tnodes.h"
#include "pwx_pe/pe_model_data.h"
#include "pwx_pe/pe_model_nodes.h"
#include "pwx_thermal_calc/thermal_calc_icm.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const std::string s_family = "Serenta";
const std::string s_device = "S5M050";
const std::string s_core_instance = "u0";
const UTN_MICRO_TNODES_ENUM s_block = 3639;

const PDEV_ZANM_MANAGER::PATH s_package_path = {"ROOT",   "ZAN_DATA",    "FAMILIES", s_family,   "DEVICES",
                                                s_device, "XCVR_GRADES", "1",        "PACKAGES", "SP42A"};

// One package of a bundled device, with what its data must give.
struct PART
{
    std::string device;
    std::string znum;
    std::string xcvr_grade;
    std::string package;
    std::vector<std::string> temperature_grades;
    std::set<std::string> dice; // die instances with molecules of their own
    // The device's leakage at 85 °C (W, maximum process, default core
    // voltage): it grows with the device's blocks.
    double min_leakage_85;
    double max_leakage_85;
    // In-package memory stacks: dies of their own, whose elements all come
    // from the HBM page's rows, each fed on one bump.
    int memory_stacks = 0;

    PDEV_ZANM_MANAGER::PATH device_path() const
    {
        return {"ROOT", "ZAN_DATA", "FAMILIES", s_family, "DEVICES", device};
    }
    PDEV_ZANM_MANAGER::PATH package_path() const
    {
        return {"ROOT", "ZAN_DATA",    "FAMILIES", s_family,   "DEVICES",
                device, "XCVR_GRADES", xcvr_grade, "PACKAGES", package};
    }
};

// Every package of every bundled Serenta device; the grade-2 packages of
// S5M085 are those of its grade 1.
const std::vector<PART> s_parts = {
    {"S5M025", "Z5M025A", "1", "SP29A", {"EXTENDED", "INDUSTRIAL"}, {"u0", "u1"}, 0.8, 3.0},
    {"S5M025", "Z5M025A", "1", "SP35A", {"EXTENDED", "INDUSTRIAL"}, {"u0", "u1"}, 0.8, 3.0},
    {"S5M050", "Z5M050A", "1", "SP42A", {"EXTENDED", "EXTENDED_ES"}, {"u0", "u1"}, 1.0, 5.0},
    {"S5M085", "Z5M085A", "1", "SP50A", {"EXTENDED", "EXTENDED_ES"}, {"u0", "u1", "u2"}, 3.0, 9.0},
    {"S5M085", "Z5M085A", "2", "SP50A", {"EXTENDED", "EXTENDED_ES"}, {"u0", "u1", "u2"}, 3.0, 9.0},
    // The revision-B stepping of S5M050 shares its packages.
    {"S5M050B", "Z5M050B", "1", "SP42A", {"EXTENDED", "EXTENDED_ES"}, {"u0", "u1"}, 1.0, 5.0},
    // The dies of S5M050 with two memory stacks, in a package of its own.
    {"S5M050H", "Z5M050H", "1", "SP47H", {"EXTENDED", "EXTENDED_ES"}, {"u0", "u1"}, 1.0, 5.0, 2},
};
const PART& s_sample_part = s_parts[2];

UTN_MICRO_TNODES_ENUM node_type(const std::string& name)
{
    return utn_get_utn_micro_tnodes_enum_by_string(name.c_str());
}

PDEV_ZANM_MANAGER::PATH extended(PDEV_ZANM_MANAGER::PATH path, std::initializer_list<std::string> elements)
{
    path.insert(path.end(), elements);
    return path;
}

std::string text_of(const MORAVEL_DEVICE_DATA_NODE& node)
{
    return node.get_value() != nullptr ? node.get_value()->value_to_string() : node.get_tag();
}

double number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return value;
}

// The fraction that a percent cell shows ("12.5%" gives 0.125).
double fraction(const QString& text)
{
    EXPECT_TRUE(text.endsWith('%')) << text.toStdString();
    return number(text.chopped(1)) / 100.0;
}

// One molecule of the device as its data lists it, with what the walk found.
struct MOLECULE
{
    std::string die;
    std::string instance;
    std::string topcell;
    std::string name;
    int count = 0;
    std::shared_ptr<PE2> element;
    std::vector<PDEV_RAIL_INFO> rails;
};

// The bundled device data and engine data, the settings as they were before
// the test when it ends.
class BundledSerenta : public ::testing::Test
{
protected:
    BundledSerenta() { m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::WAVENHOLT); }
    ~BundledSerenta() override { INI_SETTINGS::get() = m_saved_settings; }

    const MORAVEL_DEVICE_DATA_NODE* node(const PDEV_ZANM_MANAGER::PATH& path) const
    {
        return MORAVEL_DEVICE_DATA::find_node(m_root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    }

    std::string revision(const PART& part) const
    {
        const FIELD_VALUE* value = MORAVEL_DEVICE_DATA::get_value(
            m_root.get(), extended(part.device_path(), {"DEVICE_REVISION"}), MORAVEL_DEVICE_DATA::FIND_THROW);
        return value->get_value_string();
    }

    // Walks package, dice, topcells and molecules as the device hierarchy
    // does, checking each step against the engine data, and gives the
    // molecules found with their elements at the temperature grade's rails.
    std::vector<MOLECULE> walk(const PART& part, const std::string& grade)
    {
        std::vector<MOLECULE> molecules;
        const MORAVEL_DEVICE_DATA_NODE* device = node(part.device_path());
        const MORAVEL_DEVICE_DATA_NODE* package = node(part.package_path());
        EXPECT_NE(device, nullptr);
        EXPECT_NE(package, nullptr);
        if (device == nullptr || package == nullptr)
            return molecules;

        for (const FIELD_VALUE* die_value : m_pdev.get_die_types_in_package(package))
        {
            const std::string die = die_value->value_to_string();
            SCOPED_TRACE(die);
            const UTN_MICRO_TNODES_ENUM die_type = node_type(die);
            EXPECT_NE(die_type, UTN_MICRO_TNODES_INVALID);
            const std::string& model_id = m_pdev.get_model_id_for_die(die_type, s_block, revision(part));
            EXPECT_NE(node_type(model_id), UTN_MICRO_TNODES_INVALID) << "model id " << model_id;
            const UTN_DAG_NODE* die_root = m_models.fetch_micro_tnodes_dag(die, model_id, "", true).get_root();
            EXPECT_NE(die_root, nullptr);
            const UTN_DAG_NODE* block = die_root != nullptr ? die_root->get_child(s_block) : nullptr;
            EXPECT_NE(block, nullptr);

            const MORAVEL_DEVICE_DATA_NODE* elements = MORAVEL_DEVICE_DATA::find_node(
                device, {part.device, die, "POWER_ELEMENTS"}, MORAVEL_DEVICE_DATA::FIND_NULL);
            EXPECT_NE(elements, nullptr);
            if (block == nullptr || elements == nullptr)
                continue;

            for (const std::string& instance : m_pdev.get_die_instances(die, package))
            {
                for (const auto& topcell_node : elements->get_children())
                {
                    const std::string topcell = text_of(*topcell_node);
                    const UTN_MICRO_TNODES_ENUM topcell_type = node_type(topcell);
                    const PDEV_TOPCELL_MODELS names =
                        m_pdev.retrieve_model_name_for_topcell(revision(part), die_type, topcell_type);
                    const UTN_DAG_NODE* model =
                        m_models.fetch_micro_tnodes_dag(topcell, names.topcell_model, "", true).get_root();
                    const UTN_DAG_NODE* dynamic =
                        m_models.fetch_micro_tnodes_dag(topcell, names.dynamic_model, "dynamic", true).get_root();
                    const UTN_DAG_NODE* supply_map =
                        m_models.fetch_micro_tnodes_dag(topcell, names.supply_model, "supply_map", true).get_root();
                    EXPECT_NE(model, nullptr) << topcell;
                    EXPECT_NE(supply_map, nullptr) << topcell;
                    if (model == nullptr || supply_map == nullptr)
                        continue;

                    for (const auto& molecule_node : topcell_node->get_children())
                        molecules.push_back(check_molecule(part, *molecule_node, die, instance, topcell, *block, *model,
                                                           dynamic, *supply_map, grade));
                }
            }
        }
        return molecules;
    }

    MOLECULE check_molecule(const PART& part,
                            const MORAVEL_DEVICE_DATA_NODE& details,
                            const std::string& die,
                            const std::string& instance,
                            const std::string& topcell,
                            const UTN_DAG_NODE& block,
                            const UTN_DAG_NODE& model,
                            const UTN_DAG_NODE* dynamic,
                            const UTN_DAG_NODE& supply_map,
                            const std::string& grade)
    {
        MOLECULE molecule;
        molecule.die = die;
        molecule.instance = instance;
        molecule.topcell = topcell;
        molecule.name = text_of(details);
        SCOPED_TRACE(topcell + ":" + molecule.name);
        const UTN_MICRO_TNODES_ENUM type = node_type(molecule.name);
        EXPECT_NE(type, UTN_MICRO_TNODES_INVALID);

        const FIELD_VALUE* count =
            MORAVEL_DEVICE_DATA::get_value(&details, {molecule.name, "COUNT"}, MORAVEL_DEVICE_DATA::FIND_NULL);
        EXPECT_NE(count, nullptr);
        molecule.count = count != nullptr ? count->get_value_int() : 0;
        EXPECT_GE(molecule.count, 0);

        // Boxes: only off the core die, each one in the die's box table.
        const MORAVEL_DEVICE_DATA_NODE* boxes =
            MORAVEL_DEVICE_DATA::find_node(&details, {molecule.name, "BOXES"}, MORAVEL_DEVICE_DATA::FIND_NULL);
        if (boxes != nullptr)
        {
            EXPECT_NE(instance, s_core_instance) << "boxes on a core-die molecule";
            EXPECT_LE(static_cast<int>(boxes->get_children().size()), molecule.count);
            for (const auto& box : boxes->get_children())
            {
                const WTR_BOX element_box = MORAVEL_DEVICE_DATA::get_box(
                    node({"ROOT", "ZAN_DATA", "DICE", die, "POWER_ELEMENTS", topcell, molecule.name, "BOXES"}),
                    text_of(*box).c_str());
                EXPECT_LT(element_box.left, element_box.right) << text_of(*box);
                EXPECT_LT(element_box.bottom, element_box.top) << text_of(*box);
            }
        }

        // The die's block: 0 no model, 1 static only, 2 static and dynamic.
        const UTN_DAG_NODE* block_entry = block.get_child(type);
        EXPECT_TRUE(block_entry != nullptr && block_entry->has_stored_value()) << "no block entry";
        const float kind = block_entry != nullptr ? block.get_data(type).to_float() : 0.0F;
        EXPECT_TRUE(kind == 0.0F || kind == 1.0F || kind == 2.0F) << kind;
        const UTN_DAG_NODE* molecule_model = model.get_child(type);
        const UTN_DAG_NODE* molecule_dynamic = dynamic != nullptr ? dynamic->get_child(type) : nullptr;
        const UTN_DAG_NODE* molecule_supply_map = supply_map.get_child(type);
        EXPECT_NE(molecule_model, nullptr);
        EXPECT_NE(molecule_supply_map, nullptr);
        if (kind == 2.0F)
        {
            EXPECT_NE(molecule_dynamic, nullptr);
        }
        if (molecule_model == nullptr || molecule_supply_map == nullptr || kind == 0.0F)
            return molecule;

        molecule.element = PE2::create(type, node_type(topcell), molecule_model, molecule_dynamic, false);
        EXPECT_NE(molecule.element, nullptr);
        if (molecule.element == nullptr)
            return molecule;

        // Every declared variable has its setting below the unconfigured
        // attributes, named "<signal>__<variable type>".
        const MORAVEL_DEVICE_DATA_NODE* unconfigured = MORAVEL_DEVICE_DATA::find_node(
            &details, {molecule.name, "UNCONFIGURED_ATTRIBUTES"}, MORAVEL_DEVICE_DATA::FIND_NULL);
        EXPECT_NE(unconfigured, nullptr);
        for (const PE2_VARIABLE& variable : molecule.element->get_variables())
        {
            const std::string setting =
                std::string(utn_get_debug_string(variable.second)) + "__" + utn_get_debug_string(variable.first);
            const FIELD_VALUE* value =
                unconfigured == nullptr
                    ? nullptr
                    : MORAVEL_DEVICE_DATA::get_value(unconfigured, {"UNCONFIGURED_ATTRIBUTES", setting, "SETTING"},
                                                     MORAVEL_DEVICE_DATA::FIND_NULL);
            EXPECT_NE(value, nullptr) << setting;
            if (value != nullptr)
                molecule.element->set_variable(variable.second, variable.first,
                                               static_cast<float>(value->get_value_double()));
        }

        const PDEV_PE_CATEGORY category =
            m_pdev.get_molecule_category(*molecule.element, node_type(die), revision(part));
        EXPECT_TRUE(category.listed) << "no category";

        // Every rail reaches a package ball, an external rail and a voltage.
        for (const auto& [rail, parameters] : PE_LEAKAGE_PARAMETERS::read_supplies(*molecule_model))
        {
            const PDEV_RAIL_INFO info = m_pdev.get_rail_info(rail, *molecule_supply_map, node_type(die), instance,
                                                             part.znum, part.package_path(), grade, {});
            EXPECT_NE(info.package_ball, UTN_MICRO_TNODES_INVALID) << utn_get_debug_string(rail);
            EXPECT_FALSE(info.user_string.empty()) << utn_get_debug_string(rail);
            EXPECT_GT(info.voltage_mv, 0) << utn_get_debug_string(rail);
            molecule.element->set_rail(rail, info.voltage_mv, info.fixed_voltage, info.first_bump_rail,
                                       info.tt_to_max_ratio, info.package_ball);
            molecule.rails.push_back(info);
        }
        return molecule;
    }

    const INI_SETTINGS m_saved_settings = INI_SETTINGS::get();
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root;
    PDEV_ZANM_MANAGER m_pdev{"wavenholt"};
    PE_MICRO_TNODES m_models{"wavenholt"};
};

// Every molecule each device lists has its die block entry, its topcell,
// dynamic and supply-map nodes, its category, its variables' settings, and
// for every rail a package ball, an external rail and a voltage, in every
// package and temperature grade; every die instance carries the five core
// and two periphery molecules of its die type.
TEST_F(BundledSerenta, DeviceAndEngineDataAgree)
{
    for (const PART& part : s_parts)
    {
        for (const std::string& grade : part.temperature_grades)
        {
            SCOPED_TRACE(part.device + " " + part.xcvr_grade + " " + part.package + " " + grade);
            EXPECT_NE(node(extended(part.package_path(), {"TEMPERATURE_GRADES", grade})), nullptr);
            const std::vector<MOLECULE> molecules = walk(part, grade);
            std::set<std::string> dice;
            for (const MOLECULE& molecule : molecules)
                dice.insert(molecule.instance);
            EXPECT_EQ(dice, part.dice);
            EXPECT_EQ(molecules.size(), 5U + 2U * (part.dice.size() - 1U));
        }
    }
}

// The sector table holds every die instance off the core die, each under
// its own name, and the thermal model found by the part number has a die of
// that name with a grid.
TEST_F(BundledSerenta, SectorsMatchTheThermalModel)
{
    for (const PART& part : s_parts)
    {
        SCOPED_TRACE(part.device + " " + part.package);
        const MORAVEL_DEVICE_DATA_NODE* sectors = node(extended(part.package_path(), {"SECTORS"}));
        ASSERT_NE(sectors, nullptr);
        const std::string znum =
            MORAVEL_DEVICE_DATA::get_value(m_root.get(), extended(part.device_path(), {"DEVICE_ZNUM"}), 0)
                ->get_value_string();
        EXPECT_EQ(znum, part.znum);
        const std::string model_id = THERMAL_CALC_ICM::get_icm_id_for_znum(znum);
        ASSERT_FALSE(model_id.empty()) << znum;
        const THERMAL_CALC_ICM model = THERMAL_CALC_ICM::load(model_id);

        std::set<std::string> off_core;
        const MORAVEL_DEVICE_DATA_NODE* package = node(part.package_path());
        for (const FIELD_VALUE* die : m_pdev.get_die_types_in_package(package))
            for (const std::string& instance : m_pdev.get_die_instances(die->value_to_string(), package))
                if (instance != s_core_instance)
                    off_core.insert(instance);

        std::set<std::string> listed;
        for (const auto& sector : sectors->get_children())
        {
            const std::string name = sector->get_tag();
            SCOPED_TRACE(name);
            EXPECT_NE(name, s_core_instance);
            EXPECT_EQ(MORAVEL_DEVICE_DATA::get_value(sector.get(), {name, "INSTANCE"}, 0)->get_value_string(), name);
            const WTR_BOX box = MORAVEL_DEVICE_DATA::get_box(sector.get(), "BOX");
            EXPECT_LT(box.left, box.right);
            EXPECT_LT(box.bottom, box.top);
            const THERMAL_CALC_ICM::DIE& die = model.get_die(PE_GLOBAL_HEAT_SOURCE(name));
            EXPECT_GT(die.grid_x * die.grid_y, 1);
            listed.insert(name);
        }
        EXPECT_EQ(listed, off_core);
        EXPECT_GT(model.get_die(PE_GLOBAL_HEAT_SOURCE(s_core_instance)).psi_jc, 0.0);
    }
}

// The core die's resistance to the case falls as the package grows: a
// larger lid spreads the heat of the same die better.
TEST_F(BundledSerenta, LargerPackagesCoolTheCoreDieBetter)
{
    double psi_jc_before = 1e9;
    for (const char* znum : {"Z5M025A", "Z5M050A", "Z5M085A"})
    {
        SCOPED_TRACE(znum);
        const THERMAL_CALC_ICM model = THERMAL_CALC_ICM::load(THERMAL_CALC_ICM::get_icm_id_for_znum(znum));
        const double psi_jc = model.get_die(PE_GLOBAL_HEAT_SOURCE(s_core_instance)).psi_jc;
        EXPECT_LT(psi_jc, psi_jc_before);
        psi_jc_before = psi_jc;
    }
}

// A named I/O lane of the periphery die takes its box from the die's box
// table; a name missing there gives the missing box, which the coverage then
// refuses; an empty name clears both.
TEST_F(BundledSerenta, LocalHeatSourcesTakeTheirBoxFromTheDie)
{
    PE_MANAGER_WV manager;
    int lanes = 0;
    for (const MOLECULE& molecule : walk(s_sample_part, "EXTENDED"))
    {
        if (molecule.name != "wv_io_lane" || molecule.element == nullptr)
            continue;
        ++lanes;
        PE_MANAGER_PE2::PE_GROUP group(nullptr, 1, "");
        group.pe = molecule.element;
        group.data.die_type = node_type(molecule.die);
        group.data.global_hs = PE_GLOBAL_HEAT_SOURCE(molecule.instance);
        group.data.die_bounding_box =
            MORAVEL_DEVICE_DATA::get_box(node(extended(s_package_path, {"SECTORS", molecule.instance})), "BOX");

        manager.set_local_heat_source(group, "io_lane_0");
        EXPECT_EQ(group.instance_path, "io_lane_0");
        EXPECT_EQ(group.data.pe_bounding_box.left, 0);
        EXPECT_EQ(group.data.pe_bounding_box.right, 2000);
        EXPECT_EQ(group.data.pe_bounding_box.top, 1000);
        THERMAL_CALC_ICM::COVERAGE coverage;
        manager.get_heat_source_coverage(group, coverage);
        double sum = 0.0;
        for (const auto& cell : coverage)
            sum += cell.second;
        EXPECT_NEAR(sum, 1.0, 1e-12);

        manager.set_local_heat_source(group, "io_lane_9");
        EXPECT_EQ(group.instance_path, "io_lane_9");
        EXPECT_FALSE(group.data.pe_bounding_box.is_valid());
        EXPECT_THROW(manager.get_heat_source_coverage(group, coverage), ZAN_EXCEPTION);

        manager.set_local_heat_source(group, "");
        EXPECT_TRUE(group.instance_path.empty());
        EXPECT_FALSE(group.data.pe_bounding_box.is_valid());
    }
    EXPECT_EQ(lanes, 1);
}

// Every die bump of each package reaches a package ball with an external
// rail name and a rail of every temperature grade; a periphery die's I/O
// bump names a bank of the package, whose pins add up to its general-purpose
// pins; the VID rail gives its range and step.
TEST_F(BundledSerenta, PackageRailsResolve)
{
    for (const PART& part : s_parts)
    {
        SCOPED_TRACE(part.device + " " + part.xcvr_grade + " " + part.package);
        const PDEV_ZANM_MANAGER::PATH package_path = part.package_path();
        const MORAVEL_DEVICE_DATA_NODE* package = node(package_path);
        ASSERT_NE(package, nullptr);
        std::set<int> banks_fed;
        int bumps = 0;
        for (const FIELD_VALUE* die_value : m_pdev.get_die_types_in_package(package))
        {
            const std::string die = die_value->value_to_string();
            for (const std::string& instance : m_pdev.get_die_instances(die, package))
            {
                const PDEV_ZANM_MANAGER::PATH bumps_path =
                    extended(package_path, {"PKG_BALL_TO_DIE_BUMPS", die, "DIE_INSTANCES", instance, "DIE_BUMPS"});
                std::vector<const FIELD_VALUE*> names;
                get_device_data_values(m_root.get(), bumps_path, names, nullptr);
                for (const FIELD_VALUE* bump : names)
                {
                    PDEV_RAIL_INFO info;
                    const std::string ball =
                        m_pdev.get_package_ball(package_path, node_type(die), instance, bump->value_to_string(), info);
                    EXPECT_EQ(info.package_ball, node_type(ball));
                    for (const std::string& grade : part.temperature_grades)
                        EXPECT_NE(node(extended(package_path, {"TEMPERATURE_GRADES", grade, "RAILS", ball})), nullptr)
                            << info.user_string << " " << grade;
                    const FIELD_VALUE* bank = MORAVEL_DEVICE_DATA::get_value(
                        m_root.get(), extended(bumps_path, {bump->value_to_string(), "BANK_ID"}),
                        MORAVEL_DEVICE_DATA::FIND_NULL);
                    if (bank != nullptr)
                        banks_fed.insert(bank->get_value_int());
                    ++bumps;
                }
            }
        }
        // VCC on the core die; VCC, VCCIO and VCCPT on each periphery die;
        // VCCIO on each memory stack.
        EXPECT_EQ(bumps, 1 + 3 * static_cast<int>(part.dice.size() - 1) + part.memory_stacks);

        std::set<int> banks;
        int pins = 0;
        for (const auto& bank : node(extended(package_path, {"IO_BANKS"}))->get_children())
        {
            banks.insert(MORAVEL_DEVICE_DATA::get_value(bank.get(), {"IO_BANK", "BANK_ID"}, 0)->get_value_int());
            pins += MORAVEL_DEVICE_DATA::get_value(bank.get(), {"IO_BANK", "PINS"}, 0)->get_value_int();
        }
        EXPECT_EQ(banks, banks_fed);
        EXPECT_EQ(
            MORAVEL_DEVICE_DATA::get_value(m_root.get(), extended(package_path, {"PACKAGE_RESOURCE_COUNTS", "GPIO"}), 0)
                ->get_value_int(),
            pins);

        std::vector<MOLECULE> molecules = walk(part, part.temperature_grades.front());
        ASSERT_FALSE(molecules.empty());
        const PDEV_RAIL_INFO& core = molecules.front().rails.at(0);
        EXPECT_EQ(core.user_string, "VCC");
        EXPECT_EQ(core.voltage_mv, 850);
        EXPECT_EQ(core.vid_information.min_voltage_mv, 800);
        EXPECT_EQ(core.vid_information.max_voltage_mv, 900);
        EXPECT_EQ(core.vid_information.step_voltage_mv, 10);
        EXPECT_GT(core.tt_to_max_ratio, 1.0F);
    }
}

// A device's regulator groups feed each external rail of its packages from
// exactly one group.
TEST_F(BundledSerenta, RegulatorGroupsFeedEveryExternalRailOnce)
{
    for (const PART& part : s_parts)
    {
        if (part.device == s_device)
            continue; // S5M050 has no regulator groups yet
        SCOPED_TRACE(part.device + " " + part.package);
        std::map<std::string, int> groups_of;
        const MORAVEL_DEVICE_DATA_NODE* groups = node(extended(part.device_path(), {"REGULATOR_GROUPS"}));
        ASSERT_NE(groups, nullptr);
        for (const auto& group : groups->get_children())
        {
            const MORAVEL_DEVICE_DATA_NODE* rails =
                MORAVEL_DEVICE_DATA::find_node(group.get(), {"GROUP", "RAILS"}, MORAVEL_DEVICE_DATA::FIND_THROW);
            for (const auto& rail : rails->get_children())
                ++groups_of[text_of(*rail)];
        }
        std::map<std::string, int> expected;
        for (const auto& external :
             node(extended(part.package_path(), {"PKG_BALL_USER_STRING_TO_UTN_ENUM_MAP"}))->get_children())
            expected[text_of(*external)] = 1;
        EXPECT_EQ(groups_of, expected);
    }
}

// At the device data's counts, the default core voltage and the rails'
// maximum-process ratios, each device leaks within its bounds at 85 °C, and
// more when hotter; the larger device leaks more.
TEST_F(BundledSerenta, DeviceLeaksSensiblyAt85C)
{
    std::map<std::string, double> leakage_of;
    for (const PART& part : s_parts)
    {
        SCOPED_TRACE(part.device + " " + part.package);
        double leakage_45 = 0.0;
        double leakage_85 = 0.0;
        for (const MOLECULE& molecule : walk(part, "EXTENDED"))
        {
            ASSERT_NE(molecule.element, nullptr) << molecule.name;
            for (auto [t, total] : {std::pair<double, double*>{45.0, &leakage_45}, {85.0, &leakage_85}})
            {
                molecule.element->set_temperature(t);
                for (const auto& [rail, watts] : molecule.element->get_static_power_list(PE_EVALUATION_MODE_MAXIMUM))
                    *total += watts * molecule.count;
            }
        }
        EXPECT_GT(leakage_85, part.min_leakage_85);
        EXPECT_LT(leakage_85, part.max_leakage_85);
        EXPECT_GT(leakage_85, leakage_45);
        leakage_of[part.device] = leakage_85;
    }
    EXPECT_LT(leakage_of["S5M025"], leakage_of["S5M050"]);
    EXPECT_LT(leakage_of["S5M050"], leakage_of["S5M085"]);
}

// A front end's view of one Serenta model on the bundled files.
using BundledSerentaModel = SERENTA_MODEL_TEST;

// The architecture passes validation at start-up (a failing pass would show
// its message), and the device fields follow the device data.
TEST_F(BundledSerentaModel, InitialisesOnTheBundledDevice)
{
    EXPECT_EQ(m_displays, std::vector<std::string>());
    EXPECT_EQ(cell("Family"), "Serenta");
    EXPECT_EQ(cell("Device"), "S5M050");
    EXPECT_EQ(cell("Package"), "SP42A (42 mm, 1517 balls)");
    EXPECT_EQ(cell("TempGrade"), "Extended");
    EXPECT_EQ(cell("Main_DeviceZnum"), "Z5M050A");
    EXPECT_EQ(cell("Main_PowerModelStatus"), "Final");
}

// The device selection's dropdowns follow the device: a new device offers
// its own transceiver grades, packages and temperature grades; a choice it
// does not offer falls back to its first entry, one it offers stays; the
// device facts and the utilisation against the device's blocks follow.
TEST_F(BundledSerentaModel, DependentDropdownsFollowTheDevice)
{
    using CHOICES = std::vector<QString>;
    EXPECT_EQ(choices("Device"), (CHOICES{"S5M050", "S5M025", "S5M085", "S5M050B", "S5M050H"}));
    EXPECT_EQ(choices("XCVRGrade"), CHOICES{"Grade 1"});
    EXPECT_EQ(choices("Package"), CHOICES{"SP42A (42 mm, 1517 balls)"});
    EXPECT_EQ(choices("TempGrade"), (CHOICES{"Extended", "Extended (engineering sample)"}));
    edit("TempGrade", 0, "Extended (engineering sample)");
    edit("LOGICUSERINPUT_NUM_HALF_ALM", 0, "80000");
    EXPECT_EQ(cell("LogicLUTLogicUtilization"), "25%");

    const struct
    {
        const char* device;
        const char* xcvr_grade; // to choose after the device, or null
        const char* package;    // to choose after the device, or null
        CHOICES xcvr_grades;
        CHOICES packages;
        CHOICES temperature_grades;
        const char* expected_package;
        const char* expected_grade;
        const char* znum;
        const char* power_model;
        const char* utilization; // of 8,000 logic blocks
    } steps[] = {
        // No engineering sample of S5M025: the grade falls back to the first.
        {"S5M025",
         nullptr,
         "SP35A (35 mm, 1152 balls)",
         {"Grade 1"},
         {"SP29A (29 mm, 780 balls)", "SP35A (35 mm, 1152 balls)"},
         {"Extended", "Industrial"},
         "SP35A (35 mm, 1152 balls)",
         "Extended",
         "Z5M025A",
         "Final",
         "50%"},
        // S5M085 has neither SP35A nor Industrial; grade 2 keeps its package.
        {"S5M085",
         "Grade 2",
         nullptr,
         {"Grade 1", "Grade 2"},
         {"SP50A (50 mm, 2397 balls)"},
         {"Extended", "Extended (engineering sample)"},
         "SP50A (50 mm, 2397 balls)",
         "Extended",
         "Z5M085A",
         "Final",
         "14.8148%"},
        // S5M050 has no grade 2: back to grade 1 and its one package.
        {"S5M050",
         nullptr,
         nullptr,
         {"Grade 1"},
         {"SP42A (42 mm, 1517 balls)"},
         {"Extended", "Extended (engineering sample)"},
         "SP42A (42 mm, 1517 balls)",
         "Extended",
         "Z5M050A",
         "Final",
         "25%"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.device);
        edit("Device", 0, step.device);
        if (step.xcvr_grade != nullptr)
            edit("XCVRGrade", 0, step.xcvr_grade);
        if (step.package != nullptr)
            edit("Package", 0, step.package);
        EXPECT_EQ(cell("Device"), step.device);
        EXPECT_EQ(choices("XCVRGrade"), step.xcvr_grades);
        EXPECT_EQ(choices("Package"), step.packages);
        EXPECT_EQ(choices("TempGrade"), step.temperature_grades);
        EXPECT_EQ(cell("Package"), step.expected_package);
        EXPECT_EQ(cell("TempGrade"), step.expected_grade);
        EXPECT_EQ(cell("Main_DeviceZnum"), step.znum);
        EXPECT_EQ(cell("Main_BaseDeviceName"), step.device);
        EXPECT_EQ(cell("Main_PowerModelStatus"), step.power_model);
        EXPECT_EQ(cell("LogicLUTLogicUtilization"), step.utilization);
        EXPECT_GT(number(cell("Main_StaticPower")), 0.0);
    }

    // An offered choice stays across a device change.
    edit("Device", 0, "S5M085");
    edit("TempGrade", 0, "Extended (engineering sample)");
    EXPECT_EQ(cell("Main_PowerModelStatus"), "Preliminary");
    edit("Device", 0, "S5M050");
    EXPECT_EQ(cell("TempGrade"), "Extended (engineering sample)");
    EXPECT_EQ(cell("Main_PowerModelStatus"), "Preliminary");

    EXPECT_EQ(m_displays, std::vector<std::string>());
    for (const QString& text : m_gui)
    {
        QJsonParseError error;
        QJsonDocument::fromJson(text.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    }
}

// The leakage of an empty design grows with the device, and the larger
// device's second periphery die draws on the I/O rails too. The I/O banks
// and buffers come from the family's I/O set, the same twelve banks on both
// devices, so only the dies' share doubles: the larger device draws less than
// twice the I/O current, and the banks' share is a few percent of it. The
// revision-B stepping of S5M050 leaks as S5M050.
TEST_F(BundledSerentaModel, AnEmptyDesignLeaksMoreOnALargerDevice)
{
    edit("Main_TjMode", 0, "User entered");
    edit("Main_User_Tj", 0, "85");
    std::map<QString, double> leakage;
    std::map<QString, double> io_current;
    for (const char* device : {"S5M025", "S5M050", "S5M085", "S5M050B"})
    {
        SCOPED_TRACE(device);
        edit("Device", 0, device);
        leakage[device] = number(cell("Main_StaticPower"));
        io_current[device] = number(cell("ReportRailCurrent", 1));
        EXPECT_NEAR(number(cell("Main_TotalPower")), leakage[device], 1e-4 * leakage[device]);
    }
    EXPECT_LT(leakage["S5M025"], leakage["S5M050"]);
    EXPECT_LT(leakage["S5M050"], leakage["S5M085"]);
    // The revision-B stepping has the same dies and models.
    EXPECT_NEAR(leakage["S5M050B"], leakage["S5M050"], 1e-9);
    EXPECT_LT(io_current["S5M085"], 2.0 * io_current["S5M050"]);
    EXPECT_GT(io_current["S5M085"], 1.9 * io_current["S5M050"]);
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// On every device the thermal solve of a design of 10,000 logic blocks
// finds each die of the part's thermal model (S5M085 with its second
// periphery die) at all three levels, and a design on the larger device's
// second transceiver grade, whose packages are those of its first, comes
// back from a save, a reset and an open.
TEST_F(BundledSerentaModel, EachDeviceSolvesItsThermalModelAndReopens)
{
    edit("Main_TjMode", 0, "Computed");
    edit("ThermalCalcMode", 0, "Find TJ from TA and Psi CA");
    edit("ThermalPsiCAInput", 0, "2");
    edit("LOGICUSERINPUT_NUM_HALF_ALM", 0, "100000");
    edit("LOGICUSERINPUT_CLOCK_FREQ", 0, "300");
    for (const char* device : {"S5M025", "S5M050", "S5M050B", "S5M050H", "S5M085"})
    {
        SCOPED_TRACE(device);
        edit("Device", 0, device);
        EXPECT_EQ(cell("Thermal_Errors"), "Errors (0)");
        EXPECT_GT(number(cell("ThermalJunctionTemp", 0)), number(cell("ThermalTA")));
        EXPECT_GT(number(cell("ThermalTotalPower", 1)), number(cell("LogicTotalPower")));
    }

    edit("XCVRGrade", 0, "Grade 2");
    edit("TempGrade", 0, "Extended (engineering sample)");
    const std::map<QString, QString> chosen = {{"Device", "S5M085"},
                                               {"XCVRGrade", "Grade 2"},
                                               {"Package", "SP50A (50 mm, 2397 balls)"},
                                               {"TempGrade", "Extended (engineering sample)"},
                                               {"Main_DeviceZnum", "Z5M085A"},
                                               {"LOGICUSERINPUT_NUM_HALF_ALM", "100000"}};
    for (const auto& [range, text] : chosen)
        EXPECT_EQ(cell(range), text) << range.toStdString();
    ASSERT_TRUE(save_reset_and_open("larger.wtr", "LOGICUSERINPUT_NUM_HALF_ALM"));
    for (const auto& [range, text] : chosen)
        EXPECT_EQ(cell(range), text) << range.toStdString();
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// The model names where the junction temperature that the estimate uses
// comes from in the output "Main_TjSource", sent to the front end: the
// entered one, a solve for the junction, or the entered maximum at which a
// solve for another quantity holds the junction. A change of either choice
// is answered.
TEST_F(BundledSerentaModel, TheModelNamesWhereTheJunctionTemperatureComesFrom)
{
    const struct
    {
        const char* range;
        const char* choice;
        const char* source;
    } steps[] = {
        {"Main_TjMode", "User entered", "entered"},
        {"ThermalCalcMode", "Find TJ from TA and Psi CA", "entered"},
        {"Main_TjMode", "Computed", "computed"},
        {"ThermalCalcMode", "Find Psi CA from TA and TJMAX", "entered maximum"},
        {"ThermalCalcMode", "Find TA from TJMAX and Psi CA", "entered maximum"},
        {"Main_TjMode", "User entered", "entered"},
    };
    for (const auto& step : steps)
    {
        edit(step.range, 0, step.choice);
        EXPECT_EQ(cell("Main_TjSource"), step.source) << step.range << " " << step.choice;
    }
}

// The sample design opens without warnings; saved, reset and opened again
// it gives back every cell.
TEST_F(BundledSerentaModel, TheSampleDesignOpensAndSurvivesASaveAndReopen)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    EXPECT_EQ(m_displays, std::vector<std::string>());
    EXPECT_EQ(cell("TempGrade"), "Extended (engineering sample)");
    EXPECT_EQ(cell("LOGICUSERINPUT_MODULE", 2), "top|dsp_ctrl");
    EXPECT_EQ(cell("LOGICUSERINPUT_CLOCK_FREQ", 1), "350");
    EXPECT_EQ(cell("Main_TjMode"), "Computed");
    const auto entered = m_cells;

    ASSERT_TRUE(save_reset_and_open("again.wtr", "LOGICUSERINPUT_NUM_HALF_ALM"));
    EXPECT_EQ(m_displays, std::vector<std::string>());
    for (const auto& range : entered)
    {
        for (const auto& row : range.second)
            EXPECT_EQ(cell(range.first, row.first), row.second) << range.first.toStdString() << " " << row.first;
    }
}

// Opening a design keeps each row group at its default rows when the design
// fills fewer, and otherwise gives it five blank rows beyond the imported
// ones, for the next entries: the sample's two transceiver rows stand in a
// table of seven (the window shows them so), its one UMT row in six.
TEST_F(BundledSerentaModel, TheSampleDesignOpensWithFiveSpareRowsAfterAFilledGroup)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    const struct
    {
        const char* range;
        int design_rows;
        int rows;
    } cases[] = {
        {"LOGICUSERINPUT_MODULE", 3, 4},
        {"LUTRAMUSERINPUT_MODULE", 1, 4},
        {"RAMModule", 3, 4},
        {"DSPModule", 2, 4},
        {"ClockDomain", 3, 4},
        {"PLLUSERINPUT_MODULE", 2, 5},
        {"IOUSERINPUT_MODULE", 3, 8},
        {"IPUSERINPUT_MODULE", 1, 6},
        {"XCVRModule", 2, 7},
        {"UMTModule", 1, 6},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(m_heights.count(c.range), 1u) << c.range;
        EXPECT_EQ(m_heights.at(c.range), c.rows) << c.range;
        EXPECT_NE(cell(c.range, c.design_rows - 1), "") << c.range;
        EXPECT_EQ(cell(c.range, c.design_rows), "") << c.range;
    }
}

// The model's manager is the Wavenholt manager on the second generation; it
// finds every off-core die of the package in the sector table, with its die
// box, and maps the die's name to the sector's instance.
TEST_F(BundledSerentaModel, TheManagerFindsEveryOffCoreDieInTheSectorTable)
{
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    ASSERT_NE(model, nullptr);
    auto* manager = dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->get_family(), ZAN_FAMILY::WAVENHOLT);
    EXPECT_EQ(manager->get_device_znum(), "Z5M050A");

    const PDEV_ZANM_MANAGER::PATH package_path = manager->get_main_package_path();
    EXPECT_EQ(package_path, s_package_path);
    const MORAVEL_DEVICE_DATA_NODE* package =
        MORAVEL_DEVICE_DATA::find_node(MORAVEL_DEVICE_DATA::get_root().get(), package_path, 0);
    PDEV_ZANM_MANAGER pdev("wavenholt");
    int off_core = 0;
    for (const FIELD_VALUE* die : pdev.get_die_types_in_package(package))
    {
        for (const std::string& instance : pdev.get_die_instances(die->value_to_string(), package))
        {
            if (instance == s_core_instance)
                continue;
            SCOPED_TRACE(instance);
            ++off_core;
            const SECTOR_INFO sector = manager->get_sector(instance);
            EXPECT_TRUE(sector.found);
            EXPECT_EQ(sector.instance, instance);
            EXPECT_TRUE(sector.box.is_valid());
            EXPECT_EQ(manager->map_global_heat_source(PE_GLOBAL_HEAT_SOURCE(instance)).str(), instance);

            PE_MANAGER_PE2::PE_GROUP group(nullptr, 1, "");
            manager->set_global_heat_source(group, instance);
            EXPECT_EQ(group.data.global_hs.str(), instance);
            EXPECT_EQ(group.data.die_bounding_box.left, sector.box.left);
            EXPECT_EQ(group.data.die_bounding_box.top, sector.box.top);
            EXPECT_EQ(group.data.die_bounding_box.orientation, sector.box.orientation);
        }
    }
    EXPECT_GT(off_core, 0);

    // A name outside the table maps to itself and leaves the die box alone.
    const SECTOR_INFO missing = manager->get_sector("u9");
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.instance.empty());
    EXPECT_FALSE(missing.box.is_valid());
    EXPECT_EQ(manager->map_global_heat_source(PE_GLOBAL_HEAT_SOURCE("u9")).str(), "u9");
    PE_MANAGER_PE2::PE_GROUP group(nullptr, 1, "");
    manager->set_global_heat_source(group, "u9");
    EXPECT_EQ(group.data.global_hs.str(), "u9");
    EXPECT_FALSE(group.data.die_bounding_box.is_valid());
    manager->set_global_heat_source(group, "");
    EXPECT_EQ(group.data.global_hs, PE_MANAGER_PE2::make_global_heat_source("u0"));
}

// A core molecule's element, built from the models the architecture's device
// revision selects, gets every rail of its supplies with the voltage, package
// ball and external rail name of the device data.
TEST_F(BundledSerentaModel, ACoreMoleculeGetsEveryRailOfItsSupplies)
{
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    ASSERT_NE(model, nullptr);
    auto* manager = dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
    ASSERT_NE(manager, nullptr);

    const PE_TYPE_ID logic("WV5", "wv_fabric", "wv_logic_block");
    const std::string main_type = "main_thermal_calculations";
    const PE_MANAGER_PE2::PE_MAPPING_CHAIN chain = manager->get_pe_mapping_chain(main_type, logic);
    const std::string revision =
        manager->get_device_revision(logic, main_type, *manager->get_main_configuration(), chain, true);
    EXPECT_EQ(revision, "A");
    EXPECT_EQ(revision, manager->get_main_device_revision());
    EXPECT_TRUE(manager->molecule_has_dynamic_model(logic, revision));

    const UTN_DAG_NODE* topcell = manager->fetch_topcell_root(logic, revision, PE_MANAGER_PE2::TOPCELL_MODEL_TOPCELL);
    const UTN_DAG_NODE* dynamic = manager->fetch_topcell_root(logic, revision, PE_MANAGER_PE2::TOPCELL_MODEL_DYNAMIC);
    const UTN_DAG_NODE* supply_map =
        manager->fetch_topcell_root(logic, revision, PE_MANAGER_PE2::TOPCELL_MODEL_SUPPLY_MAP);
    ASSERT_NE(dynamic, nullptr);
    const UTN_DAG_NODE* molecule = topcell->get_child(logic.type);
    const UTN_DAG_NODE* molecule_supply_map = supply_map->get_child(logic.type);
    ASSERT_NE(molecule, nullptr);
    ASSERT_NE(molecule_supply_map, nullptr);

    PE_MANAGER_PE2::PE_GROUP group(nullptr, 1, "");
    group.pe = PE2::create(logic.type, logic.top_level_type, molecule, dynamic->get_child(logic.type), false);
    group.data.die_type = logic.die_type;
    manager->set_power_element_rails(group, *molecule, *molecule_supply_map, logic.die_type, s_core_instance,
                                     manager->get_main_field_temp_grade(), manager->get_main_package_path());

    // The core die's molecules draw on VCC only: the VID rail at its default.
    struct RAIL
    {
        int voltage_mv;
        std::string package_ball;
        std::string external_rail;
    };
    const std::map<std::string, RAIL> expected = {{"vcc", {850, "vcc", "VCC"}}};
    std::map<std::string, RAIL> found;
    for (const auto& [rail, info] : group.data.map_to_pkg_ball)
    {
        EXPECT_EQ(group.pe->get_package_ball(rail), info.package_ball);
        found[utn_get_debug_string(rail)] = {group.pe->get_rail_voltage(rail), utn_get_debug_string(info.package_ball),
                                             info.user_string};
    }
    ASSERT_EQ(found.size(), expected.size());
    for (const auto& [rail, want] : expected)
    {
        SCOPED_TRACE(rail);
        const RAIL& got = found[rail];
        EXPECT_EQ(got.voltage_mv, want.voltage_mv);
        EXPECT_EQ(got.package_ball, want.package_ball);
        EXPECT_EQ(got.external_rail, want.external_rail);
    }
    EXPECT_EQ(group.pe->voltage_rails().size(), expected.size());
}

// Initialising builds the device hierarchy of the main configuration: every
// die instance of the package has the groups of each of its die's molecules,
// their instances add up to the molecule's COUNT, and the groups pass the
// validation report.
TEST_F(BundledSerentaModel, EveryDieInstanceHasTheGroupsOfItsMolecules)
{
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    ASSERT_NE(model, nullptr);
    auto* manager = dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
    ASSERT_NE(manager, nullptr);
    const auto& all_groups = manager->get_power_elements();
    const auto main_groups = all_groups.find("main_thermal_calculations");
    ASSERT_NE(main_groups, all_groups.end());
    const auto first = main_groups->second.find(0);
    ASSERT_NE(first, main_groups->second.end());

    // Instances per (die:topcell:molecule, heat source).
    std::map<std::pair<std::string, std::string>, uint32_t> made;
    for (const PE_MANAGER_PE2::PE_GROUP& group : first->second)
    {
        ASSERT_NE(group.pe, nullptr);
        const std::string pe_type = std::string(utn_get_debug_string(group.data.die_type)) + ":" +
                                    utn_get_debug_string(group.pe->get_top_level_type()) + ":" +
                                    utn_get_debug_string(group.pe->get_type());
        made[{pe_type, group.data.global_hs.str()}] += group.instances;
    }

    const MORAVEL_DEVICE_DATA_NODE* package =
        MORAVEL_DEVICE_DATA::find_node(MORAVEL_DEVICE_DATA::get_root().get(), s_package_path, 0);
    const PDEV_ZANM_MANAGER::PATH device_path(s_package_path.begin(), s_package_path.begin() + 6);
    PDEV_ZANM_MANAGER pdev("wavenholt");
    std::map<std::pair<std::string, std::string>, uint32_t> expected;
    for (const FIELD_VALUE* die : pdev.get_die_types_in_package(package))
    {
        const std::string die_type = die->value_to_string();
        const MORAVEL_DEVICE_DATA_NODE* elements = MORAVEL_DEVICE_DATA::find_node(
            MORAVEL_DEVICE_DATA::get_root().get(), extended(device_path, {die_type, "POWER_ELEMENTS"}), 0);
        for (const std::string& instance : pdev.get_die_instances(die_type, package))
        {
            for (const auto& topcell : elements->get_children())
            {
                for (const auto& molecule : topcell->get_children())
                {
                    const FIELD_VALUE* count = MORAVEL_DEVICE_DATA::get_value(molecule.get(), {"COUNT"}, 0);
                    expected[{die_type + ":" + text_of(*topcell) + ":" + text_of(*molecule), instance}] =
                        static_cast<uint32_t>(count->get_value_int());
                }
            }
        }
    }
    EXPECT_EQ(made, expected);
    EXPECT_NO_THROW(manager->get_validation_report());
}

double nominal_result(PE_MANAGER_WV& manager, PE_MANAGER_INTERFACE::THERMAL_PARAMETER parameter)
{
    const std::unique_ptr<FIELD_VALUE> value = make_value(FIELD_DATA_TYPE::DOUBLE, "0");
    manager.get_thermal_result(THERMAL_LEVEL::NOM, parameter, *value);
    return value->get_value_double();
}

// The sample design draws power: leakage at a given junction temperature,
// and a junction temperature solved from the ambient and the case-to-ambient
// resistance, that a larger resistance raises with the leakage. The thermal
// report's nominal row and the report's junction temperature show the solve
// of the same update.
TEST_F(BundledSerentaModel, TheSampleDesignHasLeakageAndAJunctionTemperature)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    ASSERT_NE(model, nullptr);
    auto* manager = dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
    ASSERT_NE(manager, nullptr);
    const auto set = [&](const QString& range, const QString& text) {
        push({"set_cell", range, "0", "0", text});
        pull_all();
    };
    typedef PE_MANAGER_INTERFACE::THERMAL_PARAMETER PARAMETER;

    set("ThermalApplyMargin", "No");
    set("Main_TjMode", "User entered");
    set("Main_User_Tj", "85");
    const double leakage_at_85 = number(cell("Main_StaticPower"));
    // An entered junction temperature is the report's as well.
    EXPECT_EQ(cell("Main_JunctionTemp"), "85");
    EXPECT_GT(leakage_at_85, 1.0);
    EXPECT_LT(leakage_at_85, 5.0);
    EXPECT_NEAR(manager->get_calculated_leakage_power(), leakage_at_85, 1e-3 * leakage_at_85);

    set("Main_TjMode", "Computed");
    set("ThermalCalcMode", "Find TJ from TA and Psi CA");
    set("ThermalTA", "25");
    set("ThermalPsiCAInput", "2");
    ASSERT_TRUE(manager->is_thermal_solution_valid(THERMAL_LEVEL::NOM));
    const double junction = nominal_result(*manager, PARAMETER::MAXTEMP);
    EXPECT_GT(junction, 50.0);
    EXPECT_LT(junction, 75.0);
    EXPECT_GT(nominal_result(*manager, PARAMETER::PSI_JC_MAX), 0.0);
    const double leakage = manager->get_calculated_leakage_power();

    // MOS is off for the engineering sample and the margin is off: the
    // solver's total is the design's summed element power.
    const double total = nominal_result(*manager, PARAMETER::TOTAL_POWER);
    EXPECT_NEAR(manager->get_total_power_before_vid_savings(), total, 1e-4 * total);
    const auto expect_report_shows_the_solve = [&] {
        // Cells show six significant digits.
        const double solved = nominal_result(*manager, PARAMETER::MAXTEMP);
        EXPECT_NEAR(number(cell("ThermalJunctionTemp", 1)), solved, 1e-5 * solved);
        EXPECT_NEAR(number(cell("Main_JunctionTemp")), solved, 1e-5 * solved);
        const double solved_total = nominal_result(*manager, PARAMETER::TOTAL_POWER);
        EXPECT_NEAR(number(cell("ThermalTotalPower", 1)), solved_total, 1e-5 * solved_total);
        const double psi_jc = nominal_result(*manager, PARAMETER::PSI_JC_MAX);
        EXPECT_NEAR(number(cell("ThermalPsiJCMax", 1)), psi_jc, 1e-5 * psi_jc);
    };
    expect_report_shows_the_solve();

    set("ThermalPsiCAInput", "2.5");
    ASSERT_TRUE(manager->is_thermal_solution_valid(THERMAL_LEVEL::NOM));
    EXPECT_GT(nominal_result(*manager, PARAMETER::MAXTEMP), junction);
    EXPECT_GT(manager->get_calculated_leakage_power(), leakage);
    expect_report_shows_the_solve();

    push({"button_push", "recalculate"});
    pull_all();
    expect_report_shows_the_solve();
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// While the elements are settled, the design's totals, its dynamic power by
// category and its element counts are read from sums taken once: they must
// be the very numbers a walk over the elements gives, and a later settling
// (after an edit changed the elements' power) must not read the earlier
// sums.
TEST_F(BundledSerentaModel, SettledTotalsAreTheNumbersOfAWalkOverTheElements)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    ASSERT_NE(model, nullptr);
    auto* manager = dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
    ASSERT_NE(manager, nullptr);
    const std::vector<std::unordered_set<std::string>> category_sets = {
        {}, {"logic"}, {"memory"}, {"io", "periphery"}, {"transceiver", "clock", "pll"}};
    // Filters of one element type, of every type and of none, over the
    // logic rows.
    std::vector<PE_TYPE_FILTER> filters(1);
    for (const auto& id_groups : manager->get_power_elements().at("logic_row_configuration"))
    {
        for (const auto& group : id_groups.second)
        {
            filters.front().insert(group.pe->get_type());
            filters.push_back({group.pe->get_type()});
        }
    }
    filters.push_back({});
    ASSERT_GT(filters.size(), 2U);
    struct TOTALS
    {
        double leakage;
        double total;
        std::vector<double> categories;
        std::vector<unsigned> counts;
    };
    const auto totals = [&] {
        TOTALS result{manager->get_calculated_leakage_power(), manager->get_total_power_before_vid_savings(), {}, {}};
        for (const auto& categories : category_sets)
            result.categories.push_back(manager->get_dynamic_power_by_hier_category(categories, {}));
        for (const PE_TYPE_FILTER& filter : filters)
            result.counts.push_back(manager->get_pe_count("logic_row_configuration", filter));
        return result;
    };
    const auto expect_settled_equal = [&](const TOTALS& walked) {
        const PE_MANAGER_BASE::SETTLED_ELEMENTS settled(*manager);
        // Twice: the first reading takes the sums, the second reads them.
        for (int reading = 0; reading < 2; ++reading)
        {
            const TOTALS kept = totals();
            EXPECT_EQ(kept.leakage, walked.leakage);
            EXPECT_EQ(kept.total, walked.total);
            EXPECT_EQ(kept.categories, walked.categories);
            EXPECT_EQ(kept.counts, walked.counts);
        }
    };
    const TOTALS before = totals();
    EXPECT_GT(before.categories[1], 0.0);
    EXPECT_GT(before.counts.front(), 0U);
    expect_settled_equal(before);

    push({"set_cell", "LOGICUSERINPUT_TOGGLE_RATE", "0", "0", "60%"});
    pull_all();
    const TOTALS after = totals();
    EXPECT_GT(after.categories[1], before.categories[1]);
    expect_settled_equal(after);
}

// What the sample shows on its pages: each logic and LUTRAM row's power,
// which the rows add up to the logic total after the thermal solve; the
// device total with the device's leakage; the dynamic power by category of
// the power summary; the rail currents of the package's rails; the logic and
// ALM memory utilisation.
TEST_F(BundledSerentaModel, TheSamplePagesShowRowPowerCategoriesRailsAndUtilisation)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    ASSERT_NE(model, nullptr);
    auto* manager = dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
    ASSERT_NE(manager, nullptr);
    const auto expect_rows_add_up = [&] {
        double rows = 0.0;
        for (int row = 0; row < 3; ++row)
        {
            const double power = number(cell("LogicRowPower", row));
            EXPECT_GT(power, 0.0) << row;
            EXPECT_NEAR(power, manager->get_config_power("logic_row_configuration", row), 1e-5 * power) << row;
            rows += power;
        }
        // The LUTRAM row belongs to the logic page's total.
        const double lutram = number(cell("LUTRAMRowPower", 0));
        EXPECT_GT(lutram, 0.0);
        EXPECT_NEAR(lutram, manager->get_config_power("lutram_row_configuration", 0), 1e-5 * lutram);
        rows += lutram;
        const double logic_total = number(cell("LogicTotalPower"));
        EXPECT_NEAR(rows, logic_total, 1e-5 * logic_total);
        return logic_total;
    };
    const double logic_total = expect_rows_add_up();

    // The device total holds the rows of the logic, RAM, DSP, clock, I/O and
    // transceiver pages and the device's leakage; the pages' totals hold
    // their own leakage besides their dynamic power.
    const double total = number(cell("Main_TotalPower"));
    const double leakage = number(cell("Main_StaticPower"));
    const double ram_total = number(cell("RAMTotalPower"));
    const double dsp_total = number(cell("DSPTotalPower"));
    double pages = 0.0;
    for (const char* range :
         {"LogicTotalPower", "RAMTotalPower", "DSPTotalPower", "ClockTotalPower", "IOTotalPower", "HSSITotalXCVRPower"})
    {
        EXPECT_GT(number(cell(range)), 0.0) << range;
        pages += number(cell(range));
    }
    EXPECT_NEAR(total, manager->get_total_power_before_vid_savings(), 1e-5 * total);
    EXPECT_GT(total, pages);
    EXPECT_GT(leakage, total - pages);
    double dynamic = 0.0;
    for (const auto& [range, category, page_total] :
         {std::tuple<const char*, const char*, double>{"Main_LogicDynamicPower", "logic", logic_total},
          {"Main_RAMDynamicPower", "memory", ram_total},
          {"Main_DSPDynamicPower", "dsp", dsp_total},
          {"Main_HPSDynamicPower", "processor", number(cell("HPS_TOTAL_THERMAL_POWER"))}})
    {
        const double category_dynamic = number(cell(range));
        EXPECT_NEAR(category_dynamic, manager->get_dynamic_power_by_hier_category({category}, {}),
                    1e-5 * category_dynamic)
            << range;
        EXPECT_GT(category_dynamic, 0.0) << range;
        EXPECT_LT(category_dynamic, page_total) << range;
        dynamic += category_dynamic;
    }
    const double logic_dynamic = number(cell("Main_LogicDynamicPower"));
    EXPECT_GT(logic_dynamic, 10.0);
    EXPECT_LT(logic_dynamic, 20.0);
    // The clock domains, the PLLs, the I/O and IO-IP rows and the Y-tile and
    // UMT rows draw too (the processor system is counted above: its dynamic
    // power is that of its page's configuration); the device has no memory
    // stack and no element counts routing or miscellaneous power.
    for (const char* range :
         {"Main_ClockDynamicPower", "Main_PLLDynamicPower", "Main_IODynamicPower", "Main_XCVRDynamicPower"})
    {
        EXPECT_GT(number(cell(range)), 0.0) << range;
        dynamic += number(cell(range));
    }
    for (const char* range : {"Main_HBMDynamicPower", "Main_RoutingDynamicPower", "Main_MiscellaneousDynamicPower"})
        EXPECT_EQ(number(cell(range)), 0.0) << range;
    EXPECT_NEAR(dynamic + leakage, total, 1e-4 * total);

    // The core rail at 0.85 V carries the fabric and the transceivers'
    // digital part; the periphery draws on its I/O and auxiliary rails, and
    // the three rails carry the device total.
    const double voltages[] = {0.85, 1.2, 1.8};
    double rail_power = 0.0;
    for (int rail = 0; rail < 3; ++rail)
    {
        EXPECT_GT(number(cell("ReportRailCurrent", rail)), 0.0) << rail;
        rail_power += number(cell("ReportRailCurrent", rail)) * voltages[rail];
    }
    EXPECT_NEAR(rail_power, total, 2e-3 * total);
    EXPECT_GT(number(cell("ReportRailCurrent", 0)) * 0.85, logic_total + ram_total + dsp_total);
    EXPECT_NEAR(number(cell("LogicRailCurrent")) * 0.85, logic_total, 1e-4 * logic_total);

    // 270,000 half ALMs in blocks of ten of the device's 32,000; the LUTRAM
    // row's 640 half ALMs are 320 of the device's 20,000 memory ALMs.
    EXPECT_EQ(cell("LogicLUTLogicUtilization"), "84.375%");
    EXPECT_EQ(cell("LogicLUTUtilization"), "84.375%");
    EXPECT_EQ(cell("LogicLUTRAMUtilization"), "1.6%");

    // A warmer ambient: every row's power follows the new solve.
    push({"set_cell", "ThermalTA", "0", "0", "40"});
    pull_all();
    EXPECT_GT(expect_rows_add_up(), logic_total);
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// A design pushed into thermal runaway has no junction temperature: the
// Thermal table and the report leave their fields empty (never a junction
// at 0 °C) and the Thermal page's errors say why, on the page and in the
// batch output. The sample draws about 20 W at 25 °C ambient (its clock
// domains, PLLs, I/O and transceiver rows draw besides the fabric), and its
// leakage grows by 2.8 % per °C; through ψ_ca 2 °C/W the junction then runs
// away from an ambient of about 60.35 °C. At 60.25 °C the nominal solve
// stands at about 127 °C, but 5 °C above it lies past the edge of runaway: the
// maximum row is empty and the error says that the variation could not be
// calculated. At 60 °C every row is solved, the maximum 5 °C above the
// nominal.
TEST_F(BundledSerentaModel, ThermalRunawayIsAnErrorAndShowsNoJunctionTemperature)
{
    const QString no_solution =
        "ERROR: Could not find a valid solution for the specified thermal model input parameters.";
    const QString no_variation = "ERROR: Could not calculate parameter variation with core temperature. Try "
                                 "adjusting the thermal model input parameters.";
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    EXPECT_EQ(cell("Thermal_Errors"), "Errors (0)");
    const auto set = [&](const QString& range, const QString& text) {
        push({"set_cell", range, "0", "0", text});
        pull_all();
    };
    // The batch output: value per (row, range).
    const auto outputs = [&] {
        const std::filesystem::path file = m_work.path() / "outputs.csv";
        push({"button_push", "export_output_fields", QString::fromStdString(file.string())});
        pull_all();
        return read_output_fields(file);
    };

    struct CASE
    {
        const char* name;
        QString range;
        QString value;
        QString error;               // empty for none
        std::vector<int> empty_rows; // of the Thermal table
    };
    const CASE cases[] = {
        {"psi_ca 20", "ThermalPsiCAInput", "20", no_solution, {0, 1, 2}},
        {"ambient 90", "ThermalTA", "90", no_solution, {0, 1, 2}},
        {"ambient 56.75", "ThermalTA", "56.75", no_variation, {2}},
        {"ambient 56.5", "ThermalTA", "56.5", "", {}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString before = cell(c.range);
        set(c.range, c.value);
        const auto written = outputs();
        ASSERT_EQ(written.count({"0", "Thermal_Errors"}), 1u);
        if (c.error.isEmpty())
        {
            EXPECT_EQ(cell("Thermal_Errors"), "Errors (0)");
            EXPECT_NEAR(number(cell("ThermalJunctionTemp", 2)), number(cell("ThermalJunctionTemp", 1)) + 5.0, 0.01);
        }
        else
        {
            EXPECT_EQ(cell("Thermal_Errors"), "Errors (1):\n\n" + c.error + "\n");
            EXPECT_NE(written.at({"0", "Thermal_Errors"}).find(c.error.toStdString()), std::string::npos);
        }
        for (int row = 0; row < 3; ++row)
        {
            const bool empty = std::count(c.empty_rows.begin(), c.empty_rows.end(), row) == 1;
            for (const char* range : {"ThermalJunctionTemp", "ThermalPsiJCMax", "ThermalTotalPower"})
            {
                const std::string shown = written.at({std::to_string(row), range});
                EXPECT_EQ(cell(range, row).toStdString(), shown) << range << " row " << row;
                if (empty)
                {
                    EXPECT_EQ(shown, "") << range << " row " << row;
                    continue;
                }
                EXPECT_GT(number(cell(range, row)), 0.0) << range << " row " << row;
            }
        }
        // The report's junction is the nominal solve's.
        const bool nominal = std::count(c.empty_rows.begin(), c.empty_rows.end(), 1) == 0;
        EXPECT_EQ(written.at({"0", "Main_JunctionTemp"}), cell("Main_JunctionTemp").toStdString());
        if (nominal)
        {
            EXPECT_GT(number(cell("Main_JunctionTemp")), 100.0);
        }
        else
        {
            EXPECT_EQ(cell("Main_JunctionTemp"), "");
        }

        set(c.range, before);
        EXPECT_EQ(cell("Thermal_Errors"), "Errors (0)");
        EXPECT_GT(number(cell("ThermalJunctionTemp", 1)), 50.0);
    }
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// A design whose thermal model has no solution gives the same figures
// however it got there: edited in the window after a solve (whose element
// temperatures the failed solve must not keep) or opened afresh from the
// saved copy and written out as the batch run writes it. Both stand at the
// entered junction temperature, which a warning beside the error states
// together with the inputs that found no solution.
TEST_F(BundledSerentaModel, AFailedSolveGivesTheSameFiguresInTheWindowAndFromTheSavedCopy)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    const QString solved_static = cell("Main_StaticPower");
    edit("ThermalPsiCAInput", 0, "50");
    EXPECT_EQ(cell("Thermal_Errors"),
              "Errors (1):\n\nERROR: Could not find a valid solution for the specified thermal model input "
              "parameters.\n");
    EXPECT_EQ(cell("Thermal_Warnings"),
              "Warnings (1):\n\nThe thermal model has no solution at Thermal Calculation \"Find TJ from TA and Psi "
              "CA\", Ambient Temperature TA (°C) 25, Psi CA (°C/W) 50. The power figures are those of every "
              "element at the entered Junction Temperature (°C) of 85.\n");
    EXPECT_EQ(cell("Main_JunctionTemp"), "");
    const char* const ranges[] = {"Main_TotalPower", "Main_StaticPower", "LogicTotalPower"};
    std::map<std::string, std::string> edited;
    for (const char* range : ranges)
        edited[range] = cell(range).toStdString();
    EXPECT_NE(edited["Main_StaticPower"], solved_static.toStdString());

    const auto outputs = [&](const char* name) {
        const std::filesystem::path file = m_work.path() / name;
        push({"button_push", "export_output_fields", QString::fromStdString(file.string())});
        pull_all();
        return read_output_fields(file);
    };
    ASSERT_TRUE(save_reset_and_open("unsolved.wtr", "LOGICUSERINPUT_NUM_HALF_ALM"));
    const auto reopened = outputs("reopened.csv");
    EXPECT_EQ(reopened.at({"0", "Main_JunctionTemp"}), "");
    for (const char* range : ranges)
        EXPECT_EQ(reopened.at({"0", range}), edited[range]) << range;

    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// An estimate at a junction temperature of 85 °C is the same however the
// design got there: every element, those of the page rows as well as the
// device's own, runs at the entered temperature, whether the user entered
// it, switched to it after a solve, opened it from a saved copy, or the
// thermal model found no solution and the estimate fell back to it.
TEST_F(BundledSerentaModel, EveryWayToAnEstimateAt85DegreesGivesTheSameTotal)
{
    const auto totals = [&] {
        MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
        auto* manager = model == nullptr ? nullptr : dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
        EXPECT_NE(manager, nullptr);
        if (manager == nullptr)
            return std::make_pair(0.0, 0.0);
        return std::make_pair(manager->get_total_power_before_vid_savings(), manager->get_calculated_leakage_power());
    };
    const std::string sample = s_data_dir + "/samples/serenta_sample.wtr";

    // The thermal model without a solution: every element at 85 °C.
    ASSERT_TRUE(open(QString::fromStdString(sample)));
    edit("ThermalPsiCAInput", 0, "50");
    ASSERT_NE(cell("Thermal_Errors"), "Errors (0)");
    const auto [unsolved_total, unsolved_static] = totals();
    const QString unsolved_shown = cell("Main_TotalPower");

    // The sample with the junction temperature entered in the file.
    std::string entered_text = read_file(sample);
    const std::string computed = "Main_TjMode,Computed";
    ASSERT_NE(entered_text.find(computed), std::string::npos);
    entered_text.replace(entered_text.find(computed), computed.size(), "Main_TjMode,User entered");
    const std::filesystem::path entered_file = m_work.path() / "entered_in_file.wtr";
    std::ofstream(entered_file) << entered_text;

    enum class WAY
    {
        AFTER_A_SOLVE,     // entered in the window after the sample solved
        SAVED_AND_OPENED,  // the same, saved and opened again
        OPENED_AS_ENTERED, // no solve ever: opened with the temperature entered
    };
    const std::pair<WAY, const char*> ways[] = {{WAY::AFTER_A_SOLVE, "entered after a solve"},
                                                {WAY::SAVED_AND_OPENED, "entered, saved and opened again"},
                                                {WAY::OPENED_AS_ENTERED, "opened with the temperature entered"}};
    for (const auto& [way, name] : ways)
    {
        SCOPED_TRACE(name);
        push({"button_push", "reset"});
        pull_all();
        if (way == WAY::OPENED_AS_ENTERED)
        {
            ASSERT_TRUE(open(QString::fromStdString(entered_file.string())));
        }
        else
        {
            ASSERT_TRUE(open(QString::fromStdString(sample)));
            ASSERT_EQ(cell("Thermal_Errors"), "Errors (0)");
            edit("Main_TjMode", 0, "User entered");
        }
        edit("Main_User_Tj", 0, "85");
        if (way == WAY::SAVED_AND_OPENED)
        {
            ASSERT_TRUE(save_reset_and_open("entered.wtr", "LOGICUSERINPUT_NUM_HALF_ALM"));
        }
        ASSERT_EQ(cell("Main_TjMode"), "User entered");
        ASSERT_EQ(cell("Main_JunctionTemp"), "85");
        const auto [total, leakage] = totals();
        EXPECT_NEAR(total, unsolved_total, 1e-6 * unsolved_total);
        EXPECT_NEAR(leakage, unsolved_static, 1e-6 * unsolved_static);
        EXPECT_EQ(cell("Main_TotalPower"), unsolved_shown);
    }
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// The groups of a manager, for adding one by hand.
class GROUPS_OF_WV : public PE_MANAGER_WV
{
public:
    static PE_GROUPS_BY_TYPE& of(PE_MANAGER_WV& manager) { return manager.*(&GROUPS_OF_WV::m_power_elements); }
};

class IO_LANE : public PE2
{
public:
    IO_LANE() : PE2(node_type("wv_io_lane"), node_type("wv_periphery")) {}
};

// Exporting the output fields writes the power summary by category (with
// the host's category level set) and, for developers, the MOS line.
TEST_F(BundledSerentaModel, ExportingTheSampleWritesItsPowerSummary)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    // The categories with dynamic power, as the report shows them.
    const std::map<std::string, double> dynamic = {
        {"Logic", number(cell("Main_LogicDynamicPower"))},  {"Memory", number(cell("Main_RAMDynamicPower"))},
        {"DSP", number(cell("Main_DSPDynamicPower"))},      {"Clock Network", number(cell("Main_ClockDynamicPower"))},
        {"PLL", number(cell("Main_PLLDynamicPower"))},      {"Transceiver", number(cell("Main_XCVRDynamicPower"))},
        {"Processor", number(cell("Main_HPSDynamicPower"))}};
    const std::string exported = (m_work.path() / "outputs.txt").string();
    const std::filesystem::path summary = m_work.path() / "power_hierarchy.csv";
    for (const char* level : {"0", "1", "-1"})
    {
        const SCOPED_CFG_VALUE category_level("pan_category_level", level);
        push({"button_push", "export_output_fields", QString::fromStdString(exported)});
        pull_all();
        std::istringstream lines(read_file(summary));
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "Category,Dynamic Power(W)");
        // The logic, RAM, DSP, clock, PLL, I/O, transceiver and processor
        // rows have dynamic power, and their categories have no children: the outline of
        // categories with children is empty. The I/O rows' pins ("I/O") and
        // registers ("Periphery") are listed apart and make up the report's
        // I/O dynamic power with the IO-IP page's block ("I/O").
        if (std::string(level) == "-1")
        {
            EXPECT_FALSE(std::getline(lines, line)) << line;
            continue;
        }
        std::map<std::string, double> written;
        while (std::getline(lines, line))
        {
            const size_t comma = line.find(',');
            ASSERT_NE(comma, std::string::npos) << line;
            written[line.substr(0, comma)] = std::stod(line.substr(comma + 1));
        }
        ASSERT_EQ(written.size(), dynamic.size() + 2) << level;
        ASSERT_EQ(written.count("I/O"), 1U);
        ASSERT_EQ(written.count("Periphery"), 1U);
        EXPECT_GT(written.at("Periphery"), 0.0);
        const double io = number(cell("Main_IODynamicPower"));
        EXPECT_NEAR(written.at("I/O") + written.at("Periphery"), io, 2e-6);
        for (const auto& [category, watts] : dynamic)
        {
            ASSERT_EQ(written.count(category), 1U) << category;
            // The file writes six decimals.
            EXPECT_NEAR(written.at(category), watts, std::max(1e-5 * watts, 1e-6)) << category;
        }
    }
    EXPECT_EQ(read_file(exported).find("MOS_SAVINGS"), std::string::npos);

    SCOPED_INI_SETTINGS settings;
    settings.switch_on(INI_SETTINGS::s_dump_mos_savings);
    settings.switch_on("get_developer_rights");
    push({"button_push", "export_output_fields", QString::fromStdString(exported)});
    pull_all();
    const std::string outputs = read_file(exported);
    const size_t mos = outputs.find("\n0,MOS_SAVINGS,");
    ASSERT_NE(mos, std::string::npos);
    EXPECT_GE(std::stod(outputs.substr(mos + 15)), 0.0);
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// The sample's I/O lanes (the device's 48, unconfigured, on the 1.2 V I/O
// rail) fit the package's one bank of 576 pins; 10,000 pins at one voltage
// do not.
TEST_F(BundledSerentaModel, ThePackageTakesTheSampleIoButNotTenThousandPins)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    ASSERT_NE(model, nullptr);
    auto* manager = dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
    ASSERT_NE(manager, nullptr);
    const PE_TYPE_FILTER io_lanes = {node_type("wv_io_lane")};
    CONFIG_TYPE_SET config_types;
    for (const auto& type_groups : manager->get_power_elements())
        config_types.insert(type_groups.first);

    PE_MANAGER_PE2::PINS_PER_VOLTAGE requested;
    manager->count_pins_per_voltage(requested, "vccn", io_lanes, config_types, "power_mode", "powerdown_tx");
    EXPECT_EQ(requested, (PE_MANAGER_PE2::PINS_PER_VOLTAGE{{1200, 48}}));
    std::vector<std::string> messages = {"from before"};
    EXPECT_TRUE(
        manager->pins_fit_in_banks(messages, "VCCIO", "vccn", io_lanes, config_types, "power_mode", "powerdown_tx"));
    EXPECT_TRUE(messages.empty());

    auto element = std::make_unique<IO_LANE>();
    element->set_rail_voltage(node_type("vccn"), 1800);
    element->set_attribute(node_type("power_mode"), node_type("powerdown_tx"));
    GROUPS_OF_WV::of(*manager)["io_check"][0].emplace_back(std::move(element), 10000U, std::string());
    EXPECT_FALSE(
        manager->pins_fit_in_banks(messages, "VCCIO", "vccn", io_lanes, {"io_check"}, "power_mode", "powerdown_tx"));
    EXPECT_EQ(messages, std::vector<std::string>{"Could not allocate the following pins to any bank:\n"
                                                 " - 9424 pins at 1800 mV\n"});
}

// Every group description is JSON; each page the windows show comes with
// one error and one warning range, and the tables the views bind by name
// are there with their expand types.
TEST_F(BundledSerentaModel, EveryPageComesWithItsGroupsAndOneErrorAndWarningRange)
{
    EXPECT_EQ(m_displays, std::vector<std::string>());
    std::map<QString, std::map<QString, int>> purposes_of; // page -> purpose -> count
    std::map<QString, QString> expand_of;                  // group -> expand type
    for (const QString& text : m_gui)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
        ASSERT_TRUE(document.isObject());
        const QJsonObject group = document.object();
        expand_of[group["group_name"].toString()] = group["expand_type"].toString();
        for (const QJsonValue& range : group["ranges"].toArray())
            ++purposes_of[group["worksheet_name"].toString()][range.toObject()["purpose"].toString()];
    }
    for (const char* page :
         {"Main", "Logic", "RAM", "DSP", "Clock", "PLL", "IO", "IO-IP", "XCVR", "HPS", "Thermal", "Report", "Dovriant"})
    {
        SCOPED_TRACE(page);
        EXPECT_EQ(purposes_of[page]["error"], 1);
        EXPECT_EQ(purposes_of[page]["warning"], 1);
    }
    EXPECT_EQ(purposes_of.count("Hidden"), 1U);
    const std::map<QString, QString> tables = {{"ram_row_group", "row"},
                                               {"dsp_row_group", "row"},
                                               {"clock_row_group", "row"},
                                               {"pll_row_group", "row"},
                                               {"io_row_group", "row"},
                                               {"ip_row_group", "row"},
                                               {"xcvr_row", "row"},
                                               {"dovriant", "row_related"},
                                               {"ram_power_supply_currents", "supply"},
                                               {"rail_currents", "supply"},
                                               {"io_power_supply_currents", "supply"}};
    for (const auto& [group, expand] : tables)
        EXPECT_EQ(expand_of[group], expand) << group.toStdString();
}

// The generated rows of the I/O-IP page write texts that the Serenta I/O
// and PLL fields take: one pin count with its direction, the I/O PLL type
// and its counters.
TEST_F(BundledSerentaModel, TheIoAndPllRowsTakeThePinDirectionAndTheIoBankPll)
{
    edit("IOUSERINPUT_PIN_DIR", 0, "Bi-directional");
    edit("IOUSERINPUT_PINS", 0, "24");
    edit("PLLUSERINPUT_TYPE", 0, "I/O Bank IOPLL");
    edit("PLLUSERINPUT_COUNTERS", 0, "3");
    EXPECT_EQ(cell("IOUSERINPUT_PIN_DIR"), "Bi-directional");
    EXPECT_EQ(cell("IOUSERINPUT_PINS"), "24");
    EXPECT_EQ(cell("PLLUSERINPUT_TYPE"), "I/O Bank IOPLL");
    EXPECT_EQ(cell("PLLUSERINPUT_COUNTERS"), "3");
    EXPECT_EQ(m_displays, std::vector<std::string>());
    // A memory block is 1 to 40 bits wide.
    edit("RAMWidth", 0, "40");
    EXPECT_EQ(cell("RAMWidth"), "40");
    EXPECT_EQ(m_displays, std::vector<std::string>());
    edit("RAMWidth", 0, "41");
    ASSERT_EQ(m_displays.size(), 1U);
    EXPECT_NE(m_displays.front().find("(1&lt;=Data Width&lt;=40)"), std::string::npos) << m_displays.front();
}

// A PLL row draws by its type, its blocks, its VCO and its counters: the
// fractional PLL's VCO switches more capacitance than an I/O PLL's, each
// counter adds a little, no block draws nothing; an IO-IP row draws its
// control block while it names an IP type.
TEST_F(BundledSerentaModel, PllAndIoIpRowsDrawByTheirEntries)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    const auto pll_power = [&](const char* type, const char* blocks, const char* vco, const char* counters) {
        edit("PLLUSERINPUT_TYPE", 0, type);
        edit("PLLUSERINPUT_NUM_BLOCKS", 0, blocks);
        edit("PLLUSERINPUT_VCO_FREQ", 0, vco);
        edit("PLLUSERINPUT_COUNTERS", 0, counters);
        return number(cell("PLLRowPower", 0));
    };
    const double fractional = pll_power("Fractional PLL", "1", "2800", "3");
    // About 36 mW of VCO and 1.3 mW of counters, with a little leakage.
    EXPECT_GT(fractional, 0.03);
    EXPECT_LT(fractional, 0.05);
    EXPECT_NEAR(pll_power("Fractional PLL", "2", "2800", "3"), 2 * fractional, 0.05 * fractional);
    EXPECT_LT(pll_power("Fractional PLL", "1", "2800", "0"), fractional);
    EXPECT_LT(pll_power("Fractional PLL", "1", "1400", "3"), 0.6 * fractional);
    for (const char* io_pll : {"IO PLL", "I/O Bank IOPLL"})
    {
        const double power = pll_power(io_pll, "1", "2800", "3");
        EXPECT_GT(power, 0.5 * fractional) << io_pll;
        EXPECT_LT(power, fractional) << io_pll;
    }
    // Without blocks the row draws nothing, and the page total is the other
    // row's (the sample's two I/O bank PLLs).
    EXPECT_EQ(pll_power("Fractional PLL", "0", "2800", "3"), 0.0);
    EXPECT_NEAR(number(cell("PLLTotalPower")), number(cell("PLLRowPower", 1)), 1e-6);

    const double trace = number(cell("IOIPRowPower", 0));
    EXPECT_GT(trace, 0.001);
    EXPECT_LT(trace, 0.05);
    edit("IPUSERINPUT_IP_TYPE", 0, " ");
    EXPECT_EQ(number(cell("IOIPRowPower", 0)), 0.0);
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// Rows of the RAM and DSP pages place their blocks on the device: an edit
// changes the row, the page total and the page's utilisation.
TEST_F(BundledSerentaModel, AnEditOnTheRamAndDspPagesChangesTheirOutputs)
{
    const struct
    {
        const char* input;
        const char* value;
        std::vector<const char*> outputs;
    } pages[] = {
        {"RAMBlocks", "400", {"RAMRowPower", "RAMTotalPower", "RAMMediumUtilization"}},
        {"DSPBlocks", "300", {"DSPRowPower", "DSPTotalPower", "DSPUtilization"}},
    };
    for (const auto& page : pages)
    {
        SCOPED_TRACE(page.input);
        std::vector<QString> before;
        for (const char* output : page.outputs)
            before.push_back(cell(output));
        edit(page.input, 0, page.value);
        EXPECT_EQ(cell(page.input), page.value);
        for (size_t i = 0; i < page.outputs.size(); ++i)
            EXPECT_NE(cell(page.outputs[i]), before[i]) << page.outputs[i];
        EXPECT_GT(cell(page.outputs[0]).toDouble(), 0.0);
    }
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// The memory counts: an M20K row stands for its physical blocks (width
// class and depth), an MLAB row for an ALM per two bits of its width; the
// utilisations are those blocks over the device's (2000 M20K blocks, 20000
// MLAB ALMs).
TEST_F(BundledSerentaModel, RamWidthDepthAndTypeDecideTheBlocks)
{
    edit("RAMBlocks", 0, "10");
    const struct
    {
        const char* range;
        const char* text;
        double m20k_blocks;
        double mlab_alms;
    } steps[] = {
        {"RAMDepth", "512", 10, 0},               // 40 bits x 512 words: one block each
        {"RAMDepth", "1024", 20, 0},              // two blocks deep
        {"RAMWidth", "20", 10, 0},                // the x20 class holds 1024 words
        {"RAMWidth", "7", 10, 0},                 // x10 class, 2048 words
        {"RAMDepth", "3000", 20, 0},              // 3000 of 2048 words: two blocks
        {"RAMType", "Logic array memory", 0, 40}, // (7 + 1) / 2 = 4 ALMs each
        {"RAMWidth", "20", 0, 100},               // 10 ALMs each
        {"RAMBlocks", "0", 0, 0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string(step.range) + " " + step.text);
        edit(step.range, 0, step.text);
        EXPECT_NEAR(fraction(cell("RAMMediumUtilization")), step.m20k_blocks / 2000, 1e-9);
        EXPECT_NEAR(fraction(cell("RAMMLABUtilization")), step.mlab_alms / 20000, 1e-9);
        const bool powered = step.m20k_blocks + step.mlab_alms > 0;
        EXPECT_EQ(number(cell("RAMRowPower")) > 0, powered);
        EXPECT_EQ(number(cell("RAMRailCurrent")) > 0, powered);
    }
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// Each input that a rule of the DSP, RAM, Clock and LUTRAM rows reads changes
// the row's power in the expected direction, and the page's total and rail
// current with it.
TEST_F(BundledSerentaModel, TheRowRulesTurnEntriesIntoPower)
{
    edit("RAMBlocks", 0, "100");
    edit("DSPBlocks", 0, "100");
    edit("ClockFanout", 0, "20000");
    edit("LUTRAMUSERINPUT_NUM_HALF_ALM", 0, "200");
    // In the dual-port modes the block clock and the read enable are port B's.
    edit("RAMMode", 0, "True Dual Port");
    ASSERT_EQ(m_displays, std::vector<std::string>());

    enum CHANGE
    {
        LESS,
        MORE
    };
    const struct
    {
        const char* range;
        const char* text;
        const char* power;
        const char* total;
        const char* rail;
        CHANGE change;
    } steps[] = {
        // Pipeline registers: fewer registers clock less.
        {"DSPRegisteredStages", "0", "DSPRowPower", "DSPTotalPower", "DSPRailCurrent", LESS},
        {"DSPRegisteredStages", "2", "DSPRowPower", "DSPTotalPower", "DSPRailCurrent", MORE},
        // The mode: the multipliers' load and the output width.
        {"DSPMode", "27 x 27", "DSPRowPower", "DSPTotalPower", "DSPRailCurrent", MORE},
        {"DSPMode", "12 x 12", "DSPRowPower", "DSPTotalPower", "DSPRailCurrent", LESS},
        {"DSPMode", "Sum of four 9 x 9, double accumulator", "DSPRowPower", "DSPTotalPower", "DSPRailCurrent", MORE},
        {"DSPClockEnable", "0.5", "DSPRowPower", "DSPTotalPower", "DSPRailCurrent", LESS},
        {"DSPToggle", "0.5", "DSPRowPower", "DSPTotalPower", "DSPRailCurrent", MORE},
        // The block clock's enable; the read enable shared over the blocks
        // in depth; the read path of a narrower width class.
        {"RAMPortBClockEnable", "0.25", "RAMRowPower", "RAMTotalPower", "RAMRailCurrent", LESS},
        {"RAMDepth", "2048", "RAMRowPower", "RAMTotalPower", "RAMRailCurrent", MORE},
        {"RAMWidth", "10", "RAMRowPower", "RAMTotalPower", "RAMRailCurrent", LESS},
        {"RAMPortBReadEnable", "1", "RAMRowPower", "RAMTotalPower", "RAMRailCurrent", MORE},
        // Clock enables: the global one gates every leaf, the local one a share.
        {"ClockGlobalEnable", "50%", "ClockRowPower", "ClockTotalPower", "ClockRailCurrent", LESS},
        {"ClockLocalEnable", "50%", "ClockRowPower", "ClockTotalPower", "ClockRailCurrent", LESS},
        {"ClockFrequency", "400", "ClockRowPower", "ClockTotalPower", "ClockRailCurrent", MORE},
        // LUTRAM rows on Logic.
        {"LUTRAMUSERINPUT_WRITE_ENABLE", "1", "LUTRAMRowPower", "LogicTotalPower", "LogicRailCurrent", MORE},
        {"LUTRAMUSERINPUT_OUTPUT_TR", "0.5", "LUTRAMRowPower", "LogicTotalPower", "LogicRailCurrent", MORE},
        {"LUTRAMUSERINPUT_NUM_HALF_ALM", "100", "LUTRAMRowPower", "LogicTotalPower", "LogicRailCurrent", LESS},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string(step.range) + " " + step.text);
        const double power = number(cell(step.power));
        const double total = number(cell(step.total));
        const double rail = number(cell(step.rail));
        ASSERT_GT(power, 0.0);
        edit(step.range, 0, step.text);
        EXPECT_EQ(m_displays, std::vector<std::string>());
        const double after = number(cell(step.power));
        if (step.change == LESS)
            EXPECT_LT(after, power);
        else
            EXPECT_GT(after, power);
        EXPECT_NEAR(number(cell(step.total)) - total, after - power, 1e-9 + 1e-5 * total);
        EXPECT_NE(number(cell(step.rail)), rail);
    }
    EXPECT_NEAR(fraction(cell("LogicLUTRAMUtilization")), 50.0 / 20000, 1e-9);
}

// Every DSP mode the page offers has an output width and a base mode in the
// device's attribute table, at every register-stage count it accepts: a
// mode or a stage count that the table lacks would fail the row's rules.
TEST_F(BundledSerentaModel, EveryOfferedDspModeAndStageCountReachesTheDeviceTable)
{
    const FIELD_TYPE_DESCRIPTION* mode = ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::WAVENHOLT)
                                             ->get_field_type_description_checked(FIELD_TYPE_ID("dsp", "mode"));
    const FIELD_VALUE* reset = nullptr;
    FIELD_TYPE_DESCRIPTION::VALUE_LIST modes;
    mode->get_reset_values(reset, &modes);
    ASSERT_GT(modes.size(), 40U);

    edit("DSPBlocks", 0, "10");
    for (const char* stages : {"0", "1", "2", "3"})
    {
        edit("DSPRegisteredStages", 0, stages);
        EXPECT_EQ(cell("DSPRegisteredStages"), stages);
        EXPECT_GT(number(cell("DSPRowPower")), 0.0) << stages;
    }
    for (const FIELD_VALUE* value : modes)
    {
        const QString shown = QString::fromStdString(mode->get_user_string_for_value(*value));
        SCOPED_TRACE(value->value_to_string());
        edit("DSPMode", 0, shown);
        EXPECT_EQ(cell("DSPMode"), shown);
        EXPECT_GT(number(cell("DSPRowPower")), 0.0);
        EXPECT_EQ(cell("DSP_Errors"), "Errors (0)");
    }
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// A register-stage count that the device's DSP table lacks is refused by
// the field's range; so are clocks beyond the fabric's.
TEST_F(BundledSerentaModel, EntriesOutsideThePhysicalRangesAreRefused)
{
    const struct
    {
        const char* range;
        const char* text;
    } entries[] = {{"DSPRegisteredStages", "4"},
                   {"DSPClockFreq", "2500"},
                   {"RAMWidth", "41"},
                   {"RAMDepth", "0"},
                   {"RAMClockFreq", "2500"},
                   {"ClockGlobalEnable", "150%"},
                   {"LUTRAMUSERINPUT_WIDTH", "21"},
                   {"LOGICUSERINPUT_CLOCK_FREQ", "2500"},
                   {"LOGICUSERINPUT_TOGGLE_RATE", "120%"}};
    for (const auto& entry : entries)
    {
        SCOPED_TRACE(std::string(entry.range) + " " + entry.text);
        edit(entry.range, 0, entry.text);
        EXPECT_NE(cell(entry.range), entry.text);
    }
}

// A small export of the host tool: two DSP lines, two M20K lines and a
// logic block of which only the second line is a 32-deep LUTRAM.
TEST_F(BundledSerentaModel, AnExportFileFillsTheDspRamAndLutramRows)
{
    const std::string text =
        "ZANTHEM_FILE_FORMAT_VERSION,10\n"
        "FAMILY,Serenta\n"
        "DEVICE,S5M050\n"
        "BLOCK,CW_DS_CORE,DSP_MODE,TWO_18X19,DSP_CHAIN,CHAIN_OUTPUT,DSP_DOUBLE_ACC_EN,DOUBLE_ACC_DISABLED,"
        "DSP_SYSTOLIC_REG_EN,SYSTOLIC_REG_DISABLED,DSP_PREADDER_EN,PREADDER_ENABLED,DSP_EN_COEF,COEF_INPUT_DISABLED,"
        "DSP_INPUT_REG,REG_ENABLED,DSP_PIPELINE_REG,REG_DISABLED,DSP_OUTPUT_REG,REG_ENABLED,"
        "CLK_A#clk_freq,250000000,CLK_A#TR,500000000,AX#TR,100000000,AY#TR,50000000\n"
        "BLOCK,CW_DS_CORE,DSP_MODE,ONE_27X27,DSP_CHAIN,REGULAR_CHAIN_OUTPUT,DSP_DOUBLE_ACC_EN,DOUBLE_ACC_DISABLED,"
        "DSP_SYSTOLIC_REG_EN,SYSTOLIC_REG_ENABLED,DSP_PREADDER_EN,PREADDER_DISABLED,DSP_EN_COEF,COEF_INPUT_ENABLED,"
        "DSP_INPUT_REG,REG_ENABLED,DSP_PIPELINE_REG,REG_ENABLED,DSP_OUTPUT_REG,REG_ENABLED,"
        "CLK_A#TR,400000000,AX#TR,40000000\n"
        "BLOCK,CW_MM_M20K,VALIDMODE_AC_MODE_SELECT,SDP_ECC,VALIDMODE_AC_DATA_WIDTH,X40_MODE,"
        "WDX40#TR,50000000,WDX40#clk_freq,200000000,CLK_A#clk_freq,200000000,CLK_A#TR,200000000,CLK_B#TR,100000000,"
        "CLK_B#clk_freq,200000000\n"
        "BLOCK,CW_MM_M20K,VALIDMODE_AC_MODE_SELECT,TDP,VALIDMODE_AC_DATA_WIDTH,X10_MODE,"
        "WDX10#TR,0,WDX10#clk_freq,300000000,CLK_A#clk_freq,300000000,CLK_A#TR,599900000,CLK_B#TR,0\n"
        "BLOCK,CW_LA_LAB,SECMUX_LUTRAM,LUT,COUNT,5\n"
        "BLOCK,CW_LA_LAB,SECMUX_LUTRAM,LUTRAM_32DEEP,COUNT,3,"
        "CW_LA_LE_REG_BLE%0$LEOUT#TR,10000000,CW_LA_LE_REG_BLE%0$LEOUT#clk_freq,100000000,"
        "CW_LA_LE_REG_BLE%3$LEOUT#TR,0,CW_LA_LE_REG_BLE%3$LEOUT#clk_freq,100000000,"
        "RAM_CLK#TR,50000000,CE_LA_LCB_CLKGEN_LABCLK%0$LABCLK#TR,0,CE_LA_LCB_CLKGEN_LABCLK2%0$LABCLK#TR,100000000\n";
    const QString file = QString::fromStdString((m_work.path() / "fragment.mwtr").string());
    {
        std::ofstream out(file.toStdString(), std::ios::binary);
        out << text;
    }
    ASSERT_TRUE(open(file));

    const struct
    {
        const char* range;
        int row;
        const char* text;
    } expected[] = {
        // DSP: mode with its suffixes, the stages of the first matching
        // configuration, the clock in MHz (or half the fastest rate), the
        // mean data rate over the clock.
        {"DSPBlocks", 0, "1"},
        {"DSPMode", 0, "18 x 19, chained"},
        {"DSPPreadder", 0, "Yes"},
        {"DSPCoefficient", 0, "No"},
        {"DSPRegisteredStages", 0, "2"},
        {"DSPClockFreq", 0, "250"},
        {"DSPToggle", 0, "0.3"},
        {"DSPMode", 1, "27 x 27, systolic"},
        {"DSPCoefficient", 1, "Yes"},
        {"DSPRegisteredStages", 1, "3"},
        {"DSPClockFreq", 1, "200"},
        {"DSPToggle", 1, "0.2"},
        // M20K: mode in small letters, width and depth of the width mode,
        // output toggle rate, clock enables (snapped to 1).
        {"RAMType", 0, "20 Kb block"},
        {"RAMMode", 0, "Simple Dual Port with ECC"},
        {"RAMWidth", 0, "32"},
        {"RAMDepth", 0, "512"},
        {"RAMOutputToggle", 0, "0.25"},
        {"RAMClockFreq", 0, "200"},
        {"RAMPortAClockEnable", 0, "0.5"},
        {"RAMPortBClockEnable", 0, "0.25"},
        {"RAMMode", 1, "True Dual Port"},
        {"RAMWidth", 1, "10"},
        {"RAMDepth", 1, "2048"},
        {"RAMOutputToggle", 1, "0"},
        {"RAMPortAClockEnable", 1, "1"},
        {"RAMPortBClockEnable", 1, "0"},
        // LUTRAM: one row for the one LUTRAM line.
        {"LUTRAMUSERINPUT_NUM_HALF_ALM", 0, "60"},
        {"LUTRAMUSERINPUT_WIDTH", 0, "2"},
        {"LUTRAMUSERINPUT_CLOCK_FREQ", 0, "100"},
        {"LUTRAMUSERINPUT_OUTPUT_TR", 0, "0.05"},
        {"LUTRAMUSERINPUT_WRITE_ENABLE", 0, "0.5"},
        {"LUTRAMUSERINPUT_NUM_HALF_ALM", 1, "0"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(cell(e.range, e.row), e.text) << e.range << " " << e.row;
    for (const char* power : {"DSPRowPower", "RAMRowPower", "LUTRAMRowPower"})
        EXPECT_GT(number(cell(power)), 0.0) << power;
    // The two M20K lines are one block each.
    EXPECT_NEAR(fraction(cell("RAMMediumUtilization")), 2.0 / 2000, 1e-9);
}

// A design with entries on every page, saved, reset and opened, gives back
// every input.
TEST_F(BundledSerentaModel, EntriesOnEveryPageSurviveASaveResetAndOpen)
{
    const std::vector<std::pair<QString, QString>> entries = {
        {"RAMBlocks", "40"},
        {"RAMClockFreq", "250"},
        {"DSPBlocks", "64"},
        {"DSPClockFreq", "400"},
        {"ClockFanout", "20000"},
        {"ClockFrequency", "300"},
        {"PLLUSERINPUT_NUM_BLOCKS", "2"},
        {"PLLUSERINPUT_COUNTERS", "3"},
        {"IOUSERINPUT_PINS", "24"},
        {"IOUSERINPUT_PIN_DIR", "Output"},
        {"IPUSERINPUT_MEM_CLOCK_FREQ", "800"},
        {"XCVRChannels", "4"},
        {"HPSUSERINPUT_CPU_FREQUENCY", "1200"},
        {"PowerRailConfig", "Separate rail for each supply"},
        {"RAMType", "Logic array memory"},
        {"RAMMode", "True Dual Port"},
        {"RAMWidth", "18"},
        {"RAMDepth", "1024"},
        {"RAMPortBClockEnable", "0.75"},
        {"RAMPortBReadEnable", "0.25"},
        {"DSPMode", "27 x 27, systolic"},
        {"DSPPreadder", "Yes"},
        {"DSPCoefficient", "Yes"},
        {"DSPRegisteredStages", "1"},
        {"DSPToggle", "0.3"},
        {"DSPClockEnable", "0.8"},
        {"ClockGlobalEnable", "80%"},
        {"ClockLocalEnable", "60%"},
        {"LUTRAMUSERINPUT_MODULE", "top|fifo"},
        {"LUTRAMUSERINPUT_NUM_HALF_ALM", "40"},
        {"LUTRAMUSERINPUT_WIDTH", "16"},
        {"LUTRAMUSERINPUT_CLOCK_FREQ", "350"},
        {"LUTRAMUSERINPUT_OUTPUT_TR", "0.2"},
        {"LUTRAMUSERINPUT_WRITE_ENABLE", "0.3"},
    };
    for (const auto& [range, text] : entries)
        edit(range, 0, text);
    for (const auto& [range, text] : entries)
        EXPECT_EQ(cell(range), text) << range.toStdString();
    const auto entered = m_cells;

    ASSERT_TRUE(save_reset_and_open("every_page.wtr", "RAMBlocks"));
    EXPECT_EQ(m_displays, std::vector<std::string>());
    // The thermal results of a design opened with the junction temperature
    // entered are empty (no solve); every other cell comes back.
    const std::set<QString> thermal_results = {"ThermalJunctionTemp", "ThermalPsiJCMax", "ThermalPsiJCCore",
                                               "ThermalTotalPower"};
    for (const auto& [range, rows] : entered)
    {
        if (thermal_results.count(range) != 0)
            continue;
        for (const auto& [row, text] : rows)
            EXPECT_EQ(cell(range, row), text) << range.toStdString() << " " << row;
    }
}

// The elements of one molecule made for a configuration type, in
// configuration-id and group order: their local heat source and the value
// of one attribute (empty without the attribute).
struct PLACED
{
    unsigned config_id = 0;
    std::string global_heat_source;
    std::string local_heat_source;
    std::string attribute;
    double temperature = 0.0; // °C, as the thermal solve left it
};

std::vector<PLACED> placed(const PE_MANAGER_WV& manager,
                           const std::string& config_type,
                           const std::string& molecule,
                           const std::string& attribute = std::string())
{
    std::vector<PLACED> result;
    const auto type = manager.get_power_elements().find(config_type);
    if (type == manager.get_power_elements().end())
        return result;
    std::vector<unsigned> ids;
    for (const auto& entry : type->second)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    for (const unsigned id : ids)
    {
        for (const auto& group : type->second.at(id))
        {
            if (group.pe->get_type() != node_type(molecule))
                continue;
            PLACED element;
            element.config_id = id;
            element.global_heat_source = group.data.global_hs.str();
            element.local_heat_source = group.instance_path;
            element.temperature = group.pe->get_temperature();
            if (!attribute.empty())
            {
                const UTN_MICRO_TNODES_ENUM value = group.pe->get_attribute_value(node_type(attribute));
                if (value != UTN_MICRO_TNODES_INVALID)
                    element.attribute = utn_get_debug_string(value);
            }
            result.push_back(element);
        }
    }
    return result;
}

std::vector<std::string> global_heat_sources_of(const std::vector<PLACED>& elements)
{
    std::vector<std::string> values;
    for (const PLACED& element : elements)
        values.push_back(element.global_heat_source);
    return values;
}

std::vector<std::string> attributes_of(const std::vector<PLACED>& elements)
{
    std::vector<std::string> values;
    for (const PLACED& element : elements)
        values.push_back(element.attribute);
    return values;
}

std::vector<std::string> heat_sources_of(const std::vector<PLACED>& elements)
{
    std::vector<std::string> values;
    for (const PLACED& element : elements)
        values.push_back(element.local_heat_source);
    return values;
}

// The transceiver page on the bundled device: its rows as a front end
// edits them, the manager's elements and the page's outputs.
class BundledSerentaTransceivers : public BundledSerentaModel
{
protected:
    PE_MANAGER_WV& manager()
    {
        MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
        EXPECT_NE(model, nullptr);
        auto* found = dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // Sets the rows' Y-tile entries: die, protocol (its user name),
    // starting channel, channel count; the page gets as many rows first
    // (the cases grow, so no row of an earlier case stays).
    struct ROW
    {
        QString die;
        QString protocol;
        QString starting_channel;
        QString channels;
    };
    void set_rows(const std::vector<ROW>& rows)
    {
        push({"resize", "XCVRDieId", "0", QString::number(rows.size())});
        pull_all();
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const int row = static_cast<int>(i);
            edit("XCVRDieId", row, rows[i].die);
            edit("XCVRTvkProtocol", row, rows[i].protocol);
            edit("XCVRStartingChannel", row, rows[i].starting_channel);
            edit("XCVRChannels", row, rows[i].channels);
        }
    }

    std::map<std::pair<std::string, std::string>, std::string> outputs()
    {
        const std::filesystem::path file = m_work.path() / "outputs.csv";
        push({"button_push", "export_output_fields", QString::fromStdString(file.string())});
        pull_all();
        return read_output_fields(file);
    }
};

// A fresh design's transceiver row is a disabled Y-tile row: it places
// nothing, and the idle dies only leak.
TEST_F(BundledSerentaTransceivers, TheDefaultRowIsAnIdleYTile)
{
    EXPECT_EQ(cell("XCVRTileType"), "Y-Tile");
    EXPECT_EQ(cell("XCVRTvkProtocol"), "Disabled");
    EXPECT_EQ(cell("XCVRChannels"), "8");
    EXPECT_EQ(cell("XCVRDieId"), "0");
    EXPECT_EQ(number(cell("XCVRRowPower")), 0.0);
    // The idle dies leak a little.
    EXPECT_GT(number(cell("HSSITotalXCVRPower")), 0.0);
    EXPECT_LT(number(cell("HSSITotalXCVRPower")), 0.05);
    EXPECT_EQ(number(cell("Main_XCVRDynamicPower")), 0.0);
    EXPECT_EQ(cell("XCVR_Errors"), "Errors (0)");
    // Every Y-tile die has its hub and two 4-lane PCIe IPs, all idle.
    EXPECT_EQ(attributes_of(placed(manager(), "xcvr_summary", "wv_tvk_hub", "pcie_ip16_mode")),
              (std::vector<std::string>{"TVK_OFF", "TVK_OFF"}));
    EXPECT_EQ(placed(manager(), "xcvr_summary", "wv_tvk_pcie4").size(), 4u);
    EXPECT_TRUE(placed(manager(), "xcvr_row_configuration", "wv_tvk_octet").empty());
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// Each protocol gives the die's elements their attributes, places one PHY
// octet per used octet with its heat source, and makes the row, the page
// and the report draw.
TEST_F(BundledSerentaTransceivers, YTileRowsSetTheirDiesAttributesAndPower)
{
    struct CASE
    {
        std::vector<ROW> rows;
        std::vector<std::string> ip16;   // per die
        std::vector<std::string> ip8;    // per die
        std::vector<std::string> ip4;    // per IP, two per die
        std::vector<std::string> ialup;  // per die
        std::vector<std::string> octets; // octet_mode per placed octet
        std::vector<std::string> heat_sources;
    };
    const std::string off = "TVK_OFF";
    const CASE cases[] = {
        {{{"0", "PCIe Gen5 x16", "0", "16"}},
         {"PCIE_X16", off},
         {off, off},
         {off, off, off, off},
         {off, off},
         {"OCTET_PCIE", "OCTET_PCIE"},
         {"tvk_octet_0", "tvk_octet_1"}},
        {{{"1", "PCIe Gen5 x8x4x4", "0", "16"}},
         {off, "PCIE_X8"},
         {off, "PCIE_X4"},
         {off, off, "PCIE_X4", off},
         {off, off},
         {"OCTET_PCIE", "OCTET_PCIE"},
         {"tvk_octet_0", "tvk_octet_1"}},
        {{{"0", "CXL x8", "0", "8"}, {"0", "PIPE", "8", "5"}},
         {off, off},
         {off, off},
         {off, off, off, off},
         {"IALUP_FLP_X8", off},
         {"OCTET_CXL", "OCTET_PIPE_X5"},
         {"tvk_octet_0", "tvk_octet_1"}},
        {{{"0", "PCIe Gen5 x4x4", "0", "8"}, {"0", "PIPE", "8", "8"}, {"1", "CXL x16", "0", "16"}},
         {"PCIE_X4", off},
         {off, off},
         {off, "PCIE_X4", off, off},
         {off, "IALUP_FLP_X16"},
         {"OCTET_PCIE", "OCTET_PIPE_X8", "OCTET_CXL", "OCTET_CXL"},
         {"tvk_octet_0", "tvk_octet_1", "tvk_octet_0", "tvk_octet_1"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.rows.front().protocol.toStdString());
        set_rows(c.rows);
        PE_MANAGER_WV& wv = manager();
        EXPECT_EQ(attributes_of(placed(wv, "xcvr_summary", "wv_tvk_hub", "pcie_ip16_mode")), c.ip16);
        EXPECT_EQ(attributes_of(placed(wv, "xcvr_summary", "wv_tvk_hub", "pcie_ip8_mode")), c.ip8);
        EXPECT_EQ(attributes_of(placed(wv, "xcvr_summary", "wv_tvk_pcie4", "pcie_ip4_mode")), c.ip4);
        EXPECT_EQ(attributes_of(placed(wv, "xcvr_summary", "wv_tvk_hub", "ialup_flp")), c.ialup);
        const std::vector<PLACED> octets = placed(wv, "xcvr_row_configuration", "wv_tvk_octet", "octet_mode");
        EXPECT_EQ(attributes_of(octets), c.octets);
        std::vector<std::string> heat_sources;
        for (const PLACED& octet : octets)
            heat_sources.push_back(octet.local_heat_source);
        EXPECT_EQ(heat_sources, c.heat_sources);

        // The rows, the die's hub and the report agree.
        double rows = 0.0;
        for (size_t row = 0; row < c.rows.size(); ++row)
        {
            const double power = number(cell("XCVRRowPower", static_cast<int>(row)));
            EXPECT_GT(power, 0.1) << row;
            rows += power;
        }
        const double total = number(cell("HSSITotalXCVRPower"));
        EXPECT_GT(total, rows + 0.1);
        EXPECT_LT(total, 5.0);
        const double dynamic = number(cell("Main_XCVRDynamicPower"));
        EXPECT_GT(dynamic, 0.5 * total);
        EXPECT_LE(dynamic, total);
        int channels = 0;
        for (const ROW& row : c.rows)
            channels += row.channels.toInt();
        EXPECT_NEAR(number(cell("HSSIAvgPowerPerChannel")), dynamic / channels, 1e-6 * dynamic);
        EXPECT_EQ(cell("XCVR_Errors"), "Errors (0)");
    }
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// Each channel of a Y-tile row places its PCS at the heat source of its
// location on the tile, counted round the tile's 16 channels; a row draws
// more the more channels it uses.
TEST_F(BundledSerentaTransceivers, EachChannelTakesTheHeatSourceOfItsLocation)
{
    const struct
    {
        ROW row;
        std::vector<std::string> heat_sources;
    } cases[] = {
        {{"0", "PIPE", "8", "4"}, {"tvk_lane_8", "tvk_lane_9", "tvk_lane_10", "tvk_lane_11"}},
        {{"1", "PIPE", "0", "1"}, {"tvk_lane_0"}},
        {{"0", "PIPE", "14", "4"}, {"tvk_lane_14", "tvk_lane_15", "tvk_lane_0", "tvk_lane_1"}},
        {{"0", "Disabled", "0", "8"}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row.starting_channel.toStdString() + " " + c.row.channels.toStdString());
        set_rows({c.row});
        std::vector<std::string> heat_sources;
        for (const PLACED& lane : placed(manager(), "xcvr_row_configuration", "wv_tvk_lane"))
            heat_sources.push_back(lane.local_heat_source);
        EXPECT_EQ(heat_sources, c.heat_sources);
    }
    set_rows({{"0", "PIPE", "0", "2"}});
    const double two = number(cell("XCVRRowPower"));
    edit("XCVRChannels", 0, "6");
    EXPECT_GT(number(cell("XCVRRowPower")), two + 0.05);
}

// The report's rows add up to the device total, its rail currents split
// into dynamic and static parts, and the transceiver rail currents carry the
// transceiver power.
TEST_F(BundledSerentaTransceivers, TheReportAddsUpWithTransceiversAndUmt)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    // The sample's die 0 runs PCIe on channels 0-7 beside PIPE on 8-15.
    for (const auto& [row, protocol, starting_channel] :
         {std::tuple<int, const char*, const char*>{0, "PCIe Gen5 x8", "0"}, {1, "PIPE", "8"}})
    {
        EXPECT_EQ(cell("XCVRTileType", row), "Y-Tile") << row;
        EXPECT_EQ(cell("XCVRDieId", row), "0") << row;
        EXPECT_EQ(cell("XCVRTvkProtocol", row), protocol) << row;
        EXPECT_EQ(cell("XCVRStartingChannel", row), starting_channel) << row;
        EXPECT_EQ(cell("XCVRChannels", row), "8") << row;
    }
    edit("UMTInstances", 0, "1");
    edit("UMTProtocol", 0, "Gen4 x16");
    const double umt_400 = number(cell("UMTRowPower"));
    EXPECT_GT(umt_400, 0.3);
    edit("UMTPldFreq", 0, "500");
    EXPECT_GT(number(cell("UMTRowPower")), umt_400);

    const double total = number(cell("Main_TotalPower"));
    double summed = number(cell("Main_StaticPower"));
    for (const char* range :
         {"Main_LogicDynamicPower", "Main_RAMDynamicPower", "Main_DSPDynamicPower", "Main_ClockDynamicPower",
          "Main_PLLDynamicPower", "Main_IODynamicPower", "Main_XCVRDynamicPower", "Main_HPSDynamicPower",
          "Main_HBMDynamicPower", "Main_RoutingDynamicPower", "Main_MiscellaneousDynamicPower"})
        summed += number(cell(range));
    EXPECT_NEAR(summed, total, 1e-4 * total);
    EXPECT_GT(number(cell("Main_XCVRDynamicPower")), 1.0);

    const double voltages[] = {0.85, 1.2, 1.8};
    double rail_power = 0.0;
    for (int rail = 0; rail < 3; ++rail)
    {
        const double current = number(cell("ReportRailCurrent", rail));
        EXPECT_NEAR(number(cell("ReportRailDynamicCurrent", rail)) + number(cell("ReportRailStaticCurrent", rail)),
                    current, 1e-6 + 1e-4 * current)
            << rail;
        rail_power += current * voltages[rail];
    }
    EXPECT_NEAR(rail_power, total, 2e-3 * total);

    // VCC and VCCPT carry the page's power; the transceiver category's
    // current is the page's current.
    const double page = number(cell("XCVRRailCurrent", 0)) * 0.85 + number(cell("XCVRRailCurrent", 1)) * 1.8;
    const double xcvr_total = number(cell("HSSITotalXCVRPower"));
    EXPECT_GT(xcvr_total, number(cell("UMTRowPower")));
    EXPECT_NEAR(page, xcvr_total, 1e-3 * xcvr_total);
    for (int rail = 0; rail < 2; ++rail)
        EXPECT_NEAR(number(cell("XCVRTransceiverRailCurrent", rail)), number(cell("XCVRRailCurrent", rail)),
                    1e-4 * number(cell("XCVRRailCurrent", rail)) + 1e-9)
            << rail;
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// Each check fires on the design made to break it, on the page and in the
// batch output, and goes when the design is mended.
TEST_F(BundledSerentaTransceivers, TheYTileChecksFireOnBrokenDesigns)
{
    const QString mix = "Error: Y-tile transceiver of Die ID 0 has an illegal configuration specified. For using "
                        "multiple protocols, Y-tile supports channels 0-7 using either PCIe or CXL, and channels "
                        "8-15 using PIPE.";
    const QString mix_die_1 = QString(mix).replace("Die ID 0", "Die ID 1");
    const QString range = "Error: Row 2: Invalid combination of starting channel location and channel count. "
                          "Channel locations will exceed 15, which is the maximum channel location available to "
                          "the tile.";
    struct CASE
    {
        const char* name;
        std::vector<ROW> rows;
        std::vector<QString> errors;
    };
    const CASE cases[] = {
        {"PCIe x8 alone", {{"0", "PCIe Gen5 x8", "0", "8"}}, {mix}},
        {"PCIe x8 beside PIPE", {{"0", "PCIe Gen5 x8", "0", "8"}, {"0", "PIPE", "8", "8"}}, {}},
        {"PCIe x8 and CXL x8", {{"0", "PCIe Gen5 x8", "0", "8"}, {"0", "CXL x8", "8", "8"}}, {mix}},
        {"PIPE on the other die", {{"1", "PCIe Gen5 x8", "0", "8"}, {"0", "PIPE", "8", "8"}}, {mix_die_1}},
        {"past the tile", {{"0", "PCIe Gen5 x16", "0", "16"}, {"1", "PIPE", "9", "8"}}, {range}},
        {"both", {{"0", "PCIe Gen5 x8", "0", "8"}, {"0", "CXL x8", "12", "8"}}, {mix, range}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        set_rows(c.rows);
        QString expected = "Errors (" + QString::number(c.errors.size()) + ")";
        if (!c.errors.empty())
            expected += ":\n\n" + QStringList(c.errors.begin(), c.errors.end()).join("\n") + "\n";
        EXPECT_EQ(cell("XCVR_Errors"), expected);
        const auto written = outputs();
        ASSERT_EQ(written.count({"0", "XCVR_Errors"}), 1u);
        // The batch output writes the page's text with its commas and line
        // ends escaped.
        QString batch = QString::fromStdString(written.at({"0", "XCVR_Errors"}));
        batch.replace("<_VESSIK_COMMA_>", ",").replace("<_VESSIK_NEWLINE_>", "\n");
        EXPECT_EQ(batch, expected);
    }
    edit("XCVRTvkProtocol", 1, "PIPE");
    edit("XCVRStartingChannel", 1, "8");
    EXPECT_EQ(cell("XCVR_Errors"), "Errors (0)");
}

// A PIPE row runs on the Y-tile's sixteen channels, and the Y-tile element
// takes no other count: a count the tile cannot hold is refused at the cell
// with the field's message, never passed on to fail the estimate.
TEST_F(BundledSerentaTransceivers, APipeRowRefusesMoreChannelsThanTheTileHolds)
{
    set_rows({{"0", "PIPE", "0", "8"}});
    m_displays.clear();
    const QString power = cell("XCVRRowPower");
    for (const char* text : {"17", "24", "0"})
    {
        SCOPED_TRACE(text);
        edit("XCVRChannels", 0, text);
        ASSERT_EQ(m_displays.size(), 1u);
        const std::string& shown = m_displays[0];
        EXPECT_EQ(shown.rfind(std::string("display_message | Input field \"# Channels\" has an invalid value of \"") +
                                  text + "\"",
                              0),
                  0u)
            << shown;
        EXPECT_NE(shown.find("(1&lt;=# Channels&lt;=16)"), std::string::npos) << shown;
        m_displays.clear();
        EXPECT_EQ(cell("XCVRChannels"), "8");
        EXPECT_EQ(cell("XCVRRowPower"), power);
    }
    edit("XCVRChannels", 0, "16");
    EXPECT_EQ(m_displays, std::vector<std::string>());
    EXPECT_EQ(cell("XCVRChannels"), "16");
    EXPECT_GT(number(cell("XCVRRowPower")), number(power));
    EXPECT_EQ(cell("XCVR_Errors"), "Errors (0)");
    // Another protocol keeps the page's whole range.
    edit("XCVRTvkProtocol", 0, "PCIe Gen5 x16");
    edit("XCVRChannels", 0, "24");
    EXPECT_EQ(m_displays, std::vector<std::string>());
    EXPECT_EQ(cell("XCVRChannels"), "24");
}

// An export's Y-tile lines become transceiver rows: one per line, two for
// a line that runs PCIe beside PIPE; the PIPE row of such a line keeps the
// page's channel count, 8. Its third-generation Velot lines follow, one
// channel each, at the location their path names, a secondary lane of a
// pair taking its primary along into the paired modulation; then the
// second-generation lines: one row for a duplex channel, two when its
// directions run at different rates, none when both are off.
TEST_F(BundledSerentaTransceivers, AnExportsTransceiverLinesFillTheRows)
{
    const std::filesystem::path file = m_work.path() / "transceiver_export.mwtr";
    {
        std::ofstream out(file);
        out << "ZANTHEM_FILE_FORMAT_VERSION,10\n"
               "FAMILY,Serenta\n"
               "DEVICE,S5M050\n"
               "BLOCK,tvk_tile,xcvr_die,0,octet0_mode,PCIE,octet1_mode,PCIE,pcie_ip16_mode,X8,pcie_ip8_mode,X4\n"
               "BLOCK,tvk_tile,xcvr_die,1,octet0_mode,PIPE3,octet1_mode,PCIE,pcie_ip16_mode,X8,pcie_ip8_mode,X8\n"
               "BLOCK,tvk_tile,xcvr_die,1,octet0_mode,DISABLED,octet1_mode,PIPE4\n"
               "BLOCK,vt3_channel,tile,vt3_0,location,vt3/t0/pair_2/ch_1,lane_role,SECONDARY,pma_mode,TX_NRZ,"
               "rate_mode,PAIRED_A\n"
               "BLOCK,vt3_channel,tile,vt3_0,location,vt3/t0/pair_2/ch_0,lane_role,PRIMARY,pma_mode,TX_NRZ,"
               "rate_mode,MIXED_A\n"
               "BLOCK,vt3_channel,tile,vt3_0,location,vt3/t0/pair_3/ch_0,lane_role,PRIMARY,pma_mode,TX_PAM4,"
               "rate_mode,NONE\n"
               "RAIL_VOLTAGES,VALUES,VCCERT,1120\n"
               "BLOCK,vt2e_channel,COUNT,1,instance,vt2e/bank_1/x/ch_3/y/z,rx_mode,TENG_BASER_RX,tx_mode,TENG_BASER_TX,"
               "rx_rate,10312.5,tx_rate,10312.5\n"
               "BLOCK,vt2e_channel,COUNT,1,instance,vt2e/bank_0/x/ch_2/y/z,rx_mode,TENG_BASER_RX,tx_mode,TENG_BASER_TX,"
               "rx_rate,10312.5,tx_rate,25781.25\n"
               "BLOCK,vt2e_channel,COUNT,1,instance,vt2e/bank_2/x/ch_0/y/z,rx_mode,DISABLED_PROT_MODE_RX,"
               "tx_mode,DISABLED_PROT_MODE_TX,rx_rate,0,tx_rate,0\n";
    }
    ASSERT_TRUE(open(QString::fromStdString(file.string())));
    // The blocks' rows come in the order of the block names.
    const ROW expected[] = {
        {"0", "PCIe Gen5 x8x4x4", "0", "8"},
        {"1", "PCIe Gen5 x8", "0", "3"},
        {"1", "PIPE", "8", "8"},
        {"1", "PIPE", "8", "4"},
        {"0", "Disabled", "9", "1"},
        {"0", "Disabled", "2", "1"},
        {"0", "Disabled", "2", "1"},
        {"0", "Disabled", "5", "1"},
        {"0", "Disabled", "4", "1"},
        {"0", "Disabled", "6", "1"},
    };
    const char* const modulation[] = {
        "NRZ", "NRZ", "NRZ", "NRZ", "NRZ", "NRZ", "NRZ", "NRZ, paired channels", "NRZ, paired channels", "PAM4"};
    const char* const tiles[] = {"Y-Tile",  "Y-Tile",  "Y-Tile", "Y-Tile", "Velot2e",
                                 "Velot2e", "Velot2e", "Velot3", "Velot3", "Velot3"};
    for (int row = 0; row < 10; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell("XCVRDieId", row), expected[row].die);
        EXPECT_EQ(cell("XCVRTvkProtocol", row), expected[row].protocol);
        EXPECT_EQ(cell("XCVRStartingChannel", row), expected[row].starting_channel);
        EXPECT_EQ(cell("XCVRChannels", row), expected[row].channels);
        EXPECT_EQ(cell("XCVRModulationMode", row), modulation[row]);
        EXPECT_EQ(cell("XCVRTileType", row), tiles[row]);
        // The second-generation rows take the export's VCCERT voltage.
        EXPECT_EQ(cell("XCVRVccerVoltage", row), row >= 4 && row < 7 ? "1.12" : "1.03");
        // Every row, Y-tile and second- and third-generation Velot, draws.
        EXPECT_GT(number(cell("XCVRRowPower", row)), 0.0);
    }
    EXPECT_EQ(cell("XCVR_Errors"), "Errors (0)");
}

// A Y-tile row shows its lane rate; the page shows the share of the
// package's transceiver channels that its Y-tile rows use (a disabled row,
// as the blank rows after a page's own are, uses none), and the channels in
// use on the dies are checked against the package's.
TEST_F(BundledSerentaTransceivers, YTileRowsShowTheirRateAndTheChannelsInUse)
{
    const QString over = "Total number of XCVR channels utilized is 40, which exceeds the maximum allowed value of 32";
    struct CASE
    {
        const char* name;
        std::vector<ROW> rows;
        std::vector<double> gbps; // per row
        double utilisation;
        bool too_many;
    };
    const CASE cases[] = {
        {"idle", {{"0", "Disabled", "0", "8"}}, {0.0}, 0.0, false},
        {"PCIe x16", {{"0", "PCIe Gen5 x16", "0", "16"}}, {32.0}, 16.0 / 32, false},
        {"CXL beside PIPE", {{"1", "CXL x8", "0", "8"}, {"1", "PIPE", "8", "4"}}, {32.0, 16.0}, 12.0 / 32, false},
        {"a disabled row", {{"0", "PIPE", "8", "8"}, {"1", "Disabled", "0", "8"}}, {16.0, 0.0}, 8.0 / 32, false},
        {"both dies full", {{"0", "PCIe Gen5 x16", "0", "16"}, {"1", "CXL x16", "0", "16"}}, {32.0, 32.0}, 1.0, false},
        {"past the package",
         {{"0", "PCIe Gen5 x16", "0", "16"}, {"1", "CXL x16", "0", "16"}, {"0", "PIPE", "16", "8"}},
         {32.0, 32.0, 16.0},
         40.0 / 32,
         true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        set_rows(c.rows);
        for (size_t row = 0; row < c.gbps.size(); ++row)
            EXPECT_EQ(number(cell("XCVRDataRateGbps", static_cast<int>(row))), c.gbps[row]) << row;
        EXPECT_NEAR(fraction(cell("HSSIChannelUtilization")), c.utilisation, 1e-6);
        EXPECT_EQ(cell("XCVR_Errors").contains(over), c.too_many) << cell("XCVR_Errors").toStdString();
        const auto written = outputs();
        EXPECT_NEAR(fraction(QString::fromStdString(written.at({"0", "HSSIChannelUtilization"}))), c.utilisation, 1e-6);
    }
}

// A second-generation Velot row places a channel and an AIB per channel:
// the channel at the heat source of its bank of six and its place in the
// bank, the AIB at the channel's location shifted by 2, both counted round
// the die's 24 channels; the row draws more at a higher lane rate.
TEST_F(BundledSerentaTransceivers, VelotChannelsTakeTheHeatSourcesOfTheirLocation)
{
    const struct
    {
        const char* starting_channel;
        const char* channels;
        std::vector<std::string> channel_sources;
        std::vector<std::string> aib_sources;
    } cases[] = {
        {"10", "3", {"vt2e_ch_1_4", "vt2e_ch_1_5", "vt2e_ch_2_0"}, {"vt2_aib_12", "vt2_aib_13", "vt2_aib_14"}},
        {"23", "2", {"vt2e_ch_3_5", "vt2e_ch_0_0"}, {"vt2_aib_25", "vt2_aib_2"}},
        {"0", "0", {}, {}},
    };
    set_rows({{"0", "Disabled", "0", "1"}});
    edit("XCVRTileType", 0, "Velot2e");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.starting_channel) + " " + c.channels);
        edit("XCVRStartingChannel", 0, c.starting_channel);
        edit("XCVRChannels", 0, c.channels);
        EXPECT_EQ(heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt2e_channel")), c.channel_sources);
        EXPECT_EQ(heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt2_aib")), c.aib_sources);
    }
    // The Y-tile elements stay with the Y-tile rows.
    EXPECT_TRUE(placed(manager(), "xcvr_row_configuration", "wv_tvk_lane").empty());
    edit("XCVRChannels", 0, "4");
    edit("XCVRDataRate", 0, "10312.5");
    const double slow = number(cell("XCVRRowPower"));
    // About 0.15 W a channel at 10.3125 Gbps.
    EXPECT_GT(slow, 4 * 0.08);
    EXPECT_LT(slow, 4 * 0.3);
    edit("XCVRDataRate", 0, "25781.25");
    EXPECT_GT(number(cell("XCVRRowPower")), 2 * slow);
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// A third-generation Velot row places a channel and an AIB per channel at
// the heat sources of their locations, counted round the die's 24; a row
// whose data runs through the PCIe hard IP has no AIBs. PAM4 doubles the
// channel's parallel clock, so the row draws more than at NRZ.
TEST_F(BundledSerentaTransceivers, ThirdGenerationVelotChannelsTakeTheirLocations)
{
    const struct
    {
        const char* starting_channel;
        const char* channels;
        const char* protocol_mode;
        std::vector<std::string> channel_sources;
        std::vector<std::string> aib_sources;
    } cases[] = {
        {"4", "2", "Basic", {"vt3_ch_4", "vt3_ch_5"}, {"vt3_aib_4", "vt3_aib_5"}},
        {"22", "3", "Basic", {"vt3_ch_22", "vt3_ch_23", "vt3_ch_0"}, {"vt3_aib_22", "vt3_aib_23", "vt3_aib_0"}},
        {"0", "2", "PCIe Gen3 Hard IP", {"vt3_ch_0", "vt3_ch_1"}, {}},
        {"0", "0", "Basic", {}, {}},
    };
    set_rows({{"0", "Disabled", "0", "1"}});
    edit("XCVRTileType", 0, "Velot3");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.starting_channel) + " " + c.channels + " " + c.protocol_mode);
        edit("XCVRProtMode", 0, c.protocol_mode);
        edit("XCVRStartingChannel", 0, c.starting_channel);
        edit("XCVRChannels", 0, c.channels);
        EXPECT_EQ(heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt3_lane")), c.channel_sources);
        EXPECT_EQ(heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt3_aib")), c.aib_sources);
    }
    // The other tiles' elements stay with their rows.
    EXPECT_TRUE(placed(manager(), "xcvr_row_configuration", "wv_vt2e_channel").empty());
    EXPECT_TRUE(placed(manager(), "xcvr_row_configuration", "wv_tvk_lane").empty());
    edit("XCVRProtMode", 0, "Basic");
    edit("XCVRChannels", 0, "4");
    edit("XCVRDataRate", 0, "25781.25");
    edit("XCVRModulationMode", 0, "NRZ");
    const double nrz = number(cell("XCVRRowPower"));
    // About 0.2 W a channel at 25.78125 Gbps.
    EXPECT_GT(nrz, 4 * 0.1);
    EXPECT_LT(nrz, 4 * 0.4);
    edit("XCVRModulationMode", 0, "PAM4");
    EXPECT_GT(number(cell("XCVRRowPower")), nrz);
    EXPECT_EQ(cell("XCVR_Errors"), "Errors (0)");
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// A Velot row sits on one of the device's periphery dice, which its elements
// take as their global heat source: S5M050 has one, S5M085 two; a die the
// new device lacks falls back to its first. The thermal solve heats the die
// that holds the row: the elements that stay on the first die run cooler
// while the row sits on the second.
TEST_F(BundledSerentaTransceivers, VelotRowsSitOnTheChosenPeripheryDie)
{
    using CHOICES = std::vector<QString>;
    set_rows({{"0", "Disabled", "0", "2"}, {"0", "Disabled", "4", "1"}});
    edit("XCVRTileType", 0, "Velot3");
    edit("XCVRTileType", 1, "Velot2e");
    EXPECT_EQ(choices("XCVRVelotDie"), CHOICES{"u1"});
    EXPECT_EQ(cell("XCVRVelotDie"), "u1");
    const std::vector<std::string> on_u1(2, "u1");
    EXPECT_EQ(global_heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt3_lane")), on_u1);
    EXPECT_EQ(global_heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt3_aib")), on_u1);

    edit("Device", 0, "S5M085");
    EXPECT_EQ(choices("XCVRVelotDie"), (CHOICES{"u1", "u2"}));
    edit("XCVRVelotDie", 0, "u2");
    const std::vector<std::string> on_u2(2, "u2");
    EXPECT_EQ(global_heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt3_lane")), on_u2);
    EXPECT_EQ(global_heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt3_aib")), on_u2);
    EXPECT_EQ(global_heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt2e_channel")),
              std::vector<std::string>{"u1"});
    EXPECT_EQ(global_heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt2_aib")),
              std::vector<std::string>{"u1"});

    edit("Main_TjMode", 0, "Computed");
    edit("ThermalCalcMode", 0, "Find TJ from TA and Psi CA");
    edit("ThermalPsiCAInput", 0, "2");
    edit("XCVRChannels", 0, "16");
    edit("XCVRDataRate", 0, "25781.25");
    // The second row's channel stays on the first die.
    const auto staying_temperature = [this] {
        const std::vector<PLACED> channels = placed(manager(), "xcvr_row_configuration", "wv_vt2e_channel");
        return channels.empty() ? 0.0 : channels.front().temperature;
    };
    const double row_elsewhere = staying_temperature();
    edit("XCVRVelotDie", 0, "u1");
    const double row_beside = staying_temperature();
    EXPECT_GT(row_elsewhere, number(cell("ThermalTA")));
    EXPECT_GT(row_beside, row_elsewhere + 1.0) << row_elsewhere << " " << row_beside;
    EXPECT_EQ(cell("Thermal_Errors"), "Errors (0)");

    edit("XCVRChannels", 0, "2");
    edit("XCVRVelotDie", 0, "u2");
    edit("Device", 0, "S5M050");
    EXPECT_EQ(cell("XCVRVelotDie"), "u1");
    EXPECT_EQ(global_heat_sources_of(placed(manager(), "xcvr_row_configuration", "wv_vt3_lane")), on_u1);
    EXPECT_EQ(cell("XCVR_Errors"), "Errors (0)");
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// The Ethernet hard IPs that the second-generation rows use are placed on
// the die once each, at the heat source of the hard IP that serves their
// channels (channels 6n to 6n + 3 of a die are served by hard IP n), with
// the AIBs of those that run the precision time protocol, and draw at their
// digital clock.
TEST_F(BundledSerentaTransceivers, EthernetHardIpsTakeTheHeatSourceOfTheirChannels)
{
    const struct
    {
        const char* mode;
        const char* starting_channel;
        const char* channels;
        std::vector<std::string> heat_sources;
    } cases[] = {
        {"Core PCS and MAC", "0", "12", {"ehip_0", "ehip_1"}},
        {"Lane PCS", "12", "2", {"ehip_2"}},
        {"Lane PCS", "4", "4", {}},
        {"Bypass", "0", "12", {}},
    };
    set_rows({{"0", "Disabled", "0", "1"}});
    edit("XCVRTileType", 0, "Velot2e");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + c.starting_channel + " " + c.channels);
        edit("XCVREhipMode", 0, c.mode);
        edit("XCVRStartingChannel", 0, c.starting_channel);
        edit("XCVRChannels", 0, c.channels);
        EXPECT_EQ(heat_sources_of(placed(manager(), "xcvr_summary", "wv_ehip_core")), c.heat_sources);
    }
    // A precision-time-protocol hard IP has two AIBs: the first hard IP's at
    // positions 4 and 5, the second's at 6 + 2 and 6 + 3 (each AIB's index
    // counts whole).
    edit("XCVREhipMode", 0, "Core PCS with MAC and PTP");
    edit("XCVRStartingChannel", 0, "0");
    edit("XCVRChannels", 0, "12");
    EXPECT_EQ(heat_sources_of(placed(manager(), "xcvr_summary", "wv_ptp_aib")),
              (std::vector<std::string>{"ptp_aib_4", "ptp_aib_5", "ptp_aib_8", "ptp_aib_9"}));
    edit("XCVREhipMode", 0, "Core PCS and MAC");
    EXPECT_TRUE(placed(manager(), "xcvr_summary", "wv_ptp_aib").empty());

    edit("XCVRChannels", 0, "4");
    const double one = number(cell("HSSITotalXCVRPower"));
    edit("XCVRChannels", 0, "12");
    const double two = number(cell("HSSITotalXCVRPower"));
    // Eight more channels and their AIBs, and a second hard IP of about
    // 0.14 W.
    EXPECT_GT(two, one + 0.1);
    EXPECT_EQ(cell("XCVR_Errors"), "Errors (0)");
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// A second-generation channel clocks the Ethernet hard IP of its row at the
// rate of the hard IP's mode, lower without FEC, and none when the row
// bypasses the hard IP; its receiver's clock runs only while the channel
// receives (the lane rate of 10312.5 Mbps over 32 bits, twice per bit).
TEST_F(BundledSerentaTransceivers, VelotChannelsClockTheirHardIpAndReceiverByTheirModes)
{
    const double receiver = 2.0 * 10312.5e6 / 32.0;
    const struct
    {
        const char* ehip_mode;
        const char* fec_mode;
        const char* op_mode;
        double ehip_rate;
        double rx_rate;
    } cases[] = {
        {"Bypass", "None", "Duplex", 0.0, receiver},
        {"Bypass", "100G KR-FEC", "TX", 0.0, 0.0},
        {"Core PCS and MAC", "None", "RX", 600e6, receiver},
        {"Core PCS and MAC", "100G KR-FEC", "Duplex", 800e6, receiver},
        {"Lane PCS", "None", "TX", 300e6, 0.0},
        {"Lane PCS with MAC and PTP", "Lane KR-FEC", "Duplex", 400e6, receiver},
    };
    set_rows({{"0", "Disabled", "0", "4"}});
    edit("XCVRTileType", 0, "Velot2e");
    edit("XCVRDataRate", 0, "10312.5");
    edit("XCVRPcsWidth", 0, "32");
    const UTN_MICRO_TNODES_ENUM rate = node_type("toggle_rate");
    double previous_power = -1.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.ehip_mode) + " / " + c.fec_mode + " / " + c.op_mode);
        edit("XCVREhipMode", 0, c.ehip_mode);
        edit("XCVRFecMode", 0, c.fec_mode);
        edit("XCVROpMode", 0, c.op_mode);
        const auto& groups = manager().get_power_elements().at("xcvr_row_configuration");
        std::vector<const PE2*> channels;
        for (const auto& entry : groups)
            for (const auto& group : entry.second)
                if (group.pe->get_type() == node_type("wv_vt2e_channel"))
                    channels.push_back(group.pe.get());
        ASSERT_EQ(channels.size(), 4u);
        // The elements hold their variables as floats: a few toggles in a
        // billion apart.
        for (const PE2* channel : channels)
        {
            EXPECT_NEAR(channel->get_variable(node_type("sig_ehip"), rate), c.ehip_rate, 1e3);
            EXPECT_NEAR(channel->get_variable(node_type("sig_rx"), rate), c.rx_rate, 1e3);
        }
        const double power = number(cell("XCVRRowPower"));
        EXPECT_GT(power, 0.0);
        EXPECT_NE(power, previous_power);
        previous_power = power;
    }
    EXPECT_EQ(cell("XCVR_Errors"), "Errors (0)");
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// The transceiver PLL rows place one PLL element per PLL, each at the heat
// source of its place among four and its group of four; an fPLL draws less
// than an ATX PLL, and the page, the report and the rails take the PLLs.
TEST_F(BundledSerentaTransceivers, TransceiverPllsTakeTheirPlacesAndDraw)
{
    EXPECT_EQ(cell("XCVRPllCount"), "0");
    EXPECT_EQ(number(cell("XCVRPllRowPower")), 0.0);
    const double idle_page = number(cell("HSSITotalXCVRPower"));
    edit("XCVRPllCount", 0, "10");
    const std::vector<PLACED> plls = placed(manager(), "xcvr_pll_row_configuration", "wv_vt2e_pll", "pll_kind");
    EXPECT_EQ(attributes_of(plls), std::vector<std::string>(10, "VT2E_ATX"));
    EXPECT_EQ(
        heat_sources_of(plls),
        (std::vector<std::string>{"vt2e_pll_0_0", "vt2e_pll_1_0", "vt2e_pll_2_0", "vt2e_pll_3_0", "vt2e_pll_0_1",
                                  "vt2e_pll_1_1", "vt2e_pll_2_1", "vt2e_pll_3_1", "vt2e_pll_0_0", "vt2e_pll_1_0"}));
    const double atx = number(cell("XCVRPllRowPower"));
    // About 90 mW per PLL at 5156.25 MHz.
    EXPECT_GT(atx, 10 * 0.06);
    EXPECT_LT(atx, 10 * 0.15);
    EXPECT_NEAR(number(cell("HSSITotalXCVRPower")), idle_page + atx, 1e-6);
    edit("XCVRPllType", 0, "fPLL");
    const double fpll = number(cell("XCVRPllRowPower"));
    EXPECT_LT(fpll, 0.8 * atx);
    EXPECT_GT(fpll, 0.5 * atx);
    const double page = number(cell("XCVRRailCurrent", 0)) * 0.85 + number(cell("XCVRRailCurrent", 1)) * 1.8;
    EXPECT_NEAR(page, number(cell("HSSITotalXCVRPower")), 1e-3);
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// The processor system places its cores while it is on, their load named
// by the application and the number of cores (an idle system by a name of
// its own), and draws more the more cores it runs and the heavier the load.
TEST_F(BundledSerentaTransceivers, TheHpsPlacesItsCoresWithTheirApplication)
{
    struct CASE
    {
        const char* on;
        const char* application;
        const char* cores;
        std::vector<std::string> attributes;
    };
    const CASE cases[] = {
        {"Off", "Typical", "4", {}},
        {"On", "Idle", "4", {"HPS_APP_IDLE"}},
        {"On", "Typical", "1", {"TYPICAL_1CPUS"}},
        {"On", "Typical", "4", {"TYPICAL_4CPUS"}},
        {"On", "Heavy", "2", {"HEAVY_2CPUS"}},
        {"On", "Heavy", "4", {"HEAVY_4CPUS"}},
    };
    std::vector<double> powers;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.on) + " " + c.application + " " + c.cores);
        edit("HPS_SWITCH", 0, c.on);
        edit("HPSUSERINPUT_CPU_APP", 0, c.application);
        edit("HPSUSERINPUT_CPU_NCORES", 0, c.cores);
        EXPECT_EQ(attributes_of(placed(manager(), "hps_configuration", "wv_hps_core", "hps_app")), c.attributes);
        const double power = number(cell("HPS_TOTAL_THERMAL_POWER"));
        EXPECT_NEAR(number(cell("HPSRailCurrent", 0)) * 0.85, power, 1e-3);
        EXPECT_LE(number(cell("Main_HPSDynamicPower")), power);
        powers.push_back(power);
    }
    EXPECT_EQ(powers[0], 0.0);
    // Idle, then one and four cores under a typical load, then two and four
    // under a heavy one: each draws more than the one before it, save that
    // two heavy cores draw less than four typical ones.
    EXPECT_GT(powers[1], 0.0);
    EXPECT_LT(powers[1], powers[2]);
    EXPECT_LT(powers[2], powers[3]);
    EXPECT_LT(powers[4], powers[3]);
    EXPECT_GT(powers[5], powers[3]);
    // Four cores at 1200 MHz under a typical load: about 1.8 W.
    EXPECT_GT(powers[3], 1.2);
    EXPECT_LT(powers[3], 2.5);
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// The HBM page on the part with two memory stacks: its rows name a stack, a
// channel and the traffic of the channel's two pseudo-channels.
class BundledSerentaMemoryStacks : public BundledSerentaTransceivers
{
protected:
    struct HBM_ROW
    {
        QString stack;
        QString channel;
        QString pattern_0;
        QString pattern_1;
    };
    // The page keeps its four rows (a group loses rows only when its page is
    // reset): the rows beyond those given are turned off.
    void set_hbm_rows(const std::vector<HBM_ROW>& rows)
    {
        constexpr size_t s_page_rows = 4;
        ASSERT_LE(rows.size(), s_page_rows);
        for (size_t i = 0; i < s_page_rows; ++i)
        {
            const int row = static_cast<int>(i);
            const HBM_ROW entry = i < rows.size() ? rows[i] : HBM_ROW{"Top", "0", "Off", "Off"};
            edit("HBMLocation", row, entry.stack);
            edit("HBMChannel", row, entry.channel);
            edit("HBMPattern0", row, entry.pattern_0);
            edit("HBMPattern1", row, entry.pattern_1);
        }
    }
    // The count of the molecule's elements on the stack's die.
    unsigned stack_elements(const char* molecule, const std::string& stack)
    {
        unsigned count = 0;
        const auto& ids = manager().get_power_elements().at("hbm_summary");
        for (const auto& entry : ids)
            for (const auto& group : entry.second)
                if (group.pe->get_type() == node_type(molecule) && group.data.global_hs.str() == stack)
                    count += group.instances;
        return count;
    }
};

// A part without stacks places nothing for the rows. On the part with two,
// each stack places its always-present blocks, and per row its busy
// pseudo-channels, controller and PHYs; the PHY takes its channel counts,
// traffic and stack kind; the power reaches the page, its rail, the
// report's VCCIO rail and the report's HBM figure, and follows the stack's
// clock.
TEST_F(BundledSerentaMemoryStacks, StackRowsPlaceTheirBlocksAndDrawOnVccio)
{
    set_hbm_rows({{"Top", "0", "Read/Write", "Read/Write"},
                  {"Top", "1", "Read", "Idle"},
                  {"Bottom", "4", "Write", "Off"},
                  {"Bottom", "6", "Off", "Off"}});
    EXPECT_EQ(number(cell("HBMTotalPower")), 0.0);
    EXPECT_TRUE(placed(manager(), "hbm_summary", "hbm_phy").empty());
    const double vccio_before = number(cell("ReportRailCurrent", 1));

    edit("Device", 0, "S5M050H");
    EXPECT_EQ(cell("Package"), "SP47H (47 mm, 2112 balls)");
    const struct
    {
        const char* molecule;
        unsigned top;
        unsigned bottom;
    } counts[] = {
        {"hbm_top", 1, 0},       {"hbm_bottom", 0, 1}, {"hbm_e2", 1, 1},   {"hbm_dram_tsv", 16, 16},
        {"hbm_dram_bank", 3, 1}, {"hbm_pc", 3, 1},     {"hbm_ctrl", 1, 1}, {"hbm_phy", 2, 1},
    };
    for (const auto& c : counts)
    {
        SCOPED_TRACE(c.molecule);
        EXPECT_EQ(stack_elements(c.molecule, "u2"), c.top);
        EXPECT_EQ(stack_elements(c.molecule, "u3"), c.bottom);
    }
    // The top stack's PHYs: two channels of one pair active, two
    // pseudo-channels reading and writing and one reading.
    const struct
    {
        const char* attribute;
        std::string value;
    } attributes[] = {
        {"num_8x_a", "2"},
        {"num_2x_2a", "1"},
        {"num_2x_1a_1p", "0"},
        {"stack_state", "STACK_ACTIVE"},
        {"num_pc_read_write", "2"},
        {"num_pc_read", "1"},
        {"vendor", TRANSLATION_FUNCTIONS_KZ::hbm_vendor_stack_from_code("B")},
    };
    for (const auto& a : attributes)
    {
        SCOPED_TRACE(a.attribute);
        // One group of PHYs per stack.
        const std::vector<PLACED> phys = placed(manager(), "hbm_summary", "hbm_phy", a.attribute);
        EXPECT_EQ(global_heat_sources_of(phys).size(), 2u);
        const auto top =
            std::find_if(phys.begin(), phys.end(), [](const PLACED& phy) { return phy.global_heat_source == "u2"; });
        ASSERT_NE(top, phys.end());
        EXPECT_EQ(top->attribute, a.value);
        EXPECT_FALSE(a.value.empty());
    }

    const double page = number(cell("HBMTotalPower"));
    // Four busy pseudo-channels at 1000 MHz: about 2 W with the stacks'
    // always-present blocks.
    EXPECT_GT(page, 1.0);
    EXPECT_LT(page, 4.0);
    EXPECT_NEAR(number(cell("HBMRailCurrent", 0)) * 1.2, page, 1e-3);
    EXPECT_GT(number(cell("Main_HBMDynamicPower")), 0.0);
    EXPECT_LT(number(cell("Main_HBMDynamicPower")), page);
    EXPECT_GT(number(cell("ReportRailCurrent", 1)), vccio_before + number(cell("HBMRailCurrent", 0)) - 1e-3);

    edit("HBMUSERINPUT_HBM0_FREQUENCY", 0, "1600");
    EXPECT_GT(number(cell("HBMTotalPower")), page);
    EXPECT_EQ(cell("HBM_Errors"), "Errors (0)");
    EXPECT_EQ(m_displays, std::vector<std::string>());
}

// A channel of a stack entered twice, both times in use, is an error on the
// HBM page; on different stacks, or with one row off, it is not.
TEST_F(BundledSerentaMemoryStacks, AChannelUsedTwiceOnAStackIsAnError)
{
    edit("Device", 0, "S5M050H");
    const struct
    {
        std::vector<HBM_ROW> rows;
        const char* errors;
    } cases[] = {
        {{{"Top", "3", "Read", "Off"}, {"Top", "3", "Off", "Write"}},
         "ERROR: A physical channel is instantiated more than once on HBM TOP_0 : CH_3 in line 2."},
        {{{"Bottom", "5", "Idle", "Idle"}, {"Top", "2", "Read", "Read"}, {"Bottom", "5", "Write", "Write"}},
         "ERROR: A physical channel is instantiated more than once on HBM BOT_0 : CH_5 in line 3."},
        {{{"Top", "3", "Read", "Off"}, {"Bottom", "3", "Read", "Off"}}, nullptr},
        {{{"Top", "3", "Read", "Off"}, {"Top", "3", "Off", "Off"}}, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.errors == nullptr ? "no error" : c.errors);
        set_hbm_rows(c.rows);
        if (c.errors == nullptr)
        {
            EXPECT_EQ(cell("HBM_Errors"), "Errors (0)");
            continue;
        }
        EXPECT_NE(cell("HBM_Errors").indexOf(c.errors), -1) << cell("HBM_Errors").toStdString();
        const auto out = outputs();
        const auto errors = out.find({"0", "HBM_Errors"});
        ASSERT_NE(errors, out.end());
        EXPECT_NE(errors->second.find("instantiated more than once"), std::string::npos) << errors->second;
    }
}

// The HBM rows and frequencies are saved, but the Serenta window shows no
// HBM page: opened again, what the file holds for it is named once as not
// read, and the page keeps its defaults.
TEST_F(BundledSerentaMemoryStacks, StackRowsAreSavedButNotReadBackIntoAPageTheWindowLacks)
{
    edit("Device", 0, "S5M050H");
    set_hbm_rows({{"Bottom", "7", "Read/Write", "Idle"}, {"Top", "2", "Write", "Read"}});
    edit("HBMModule", 1, "top|hbm_ctrl|ch2");
    edit("HBMUSERINPUT_HBM1_FREQUENCY", 0, "1200");
    edit("HBMChannels", 1, "2");
    ASSERT_TRUE(save_reset_and_open("stacks.wtr", "HBMChannels"));
    ASSERT_EQ(m_displays.size(), 1u);
    EXPECT_NE(m_displays[0].find("lines of the block \"hbm_row_group\""), std::string::npos) << m_displays[0];
    EXPECT_NE(m_displays[0].find("HBM rows, which the window of this family does not show: they are not read."),
              std::string::npos)
        << m_displays[0];
    EXPECT_EQ(m_displays[0].find("HBM page"), std::string::npos) << m_displays[0];
    EXPECT_EQ(cell("Device"), "S5M050H");
    EXPECT_EQ(cell("HBMModule", 1), "");
    EXPECT_EQ(cell("HBM_Errors"), "Errors (0)");
    EXPECT_NE(cell("Main_Errors").indexOf("hbm_row_group"), -1) << cell("Main_Errors").toStdString();
}

// The transceiver and UMT rows, saved, reset and opened, give back every
// input.
TEST_F(BundledSerentaTransceivers, TransceiverRowsSurviveASaveResetAndOpen)
{
    set_rows({{"1", "CXL x8", "0", "8"}, {"1", "PIPE", "8", "6"}, {"0", "PCIe Gen5 x4x4x4x4", "0", "16"}});
    edit("XCVRModule", 2, "top|pcie_root");
    edit("UMTInstances", 0, "2");
    edit("UMTProtocol", 0, "Gen3 x8x8");
    edit("UMTPldFreq", 0, "350");
    const auto entered = m_cells;
    ASSERT_TRUE(save_reset_and_open("transceivers.wtr", "UMTInstances"));
    EXPECT_EQ(m_displays, std::vector<std::string>());
    for (const char* range :
         {"XCVRDieId", "XCVRTvkProtocol", "XCVRStartingChannel", "XCVRChannels", "XCVRModule", "XCVRTileType",
          "XCVRRowPower", "UMTInstances", "UMTProtocol", "UMTPldFreq", "UMTRowPower", "HSSITotalXCVRPower"})
    {
        for (const auto& [row, text] : entered.at(range))
            EXPECT_EQ(cell(range, row), text) << range << " " << row;
    }
}

// The element groups of the configurations of the type, by configuration
// id; null without a Serenta manager or groups of the type.
const PE_MANAGER_WV::PE_GROUPS_BY_ID* groups_of(long model_id, const std::string& config_type)
{
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(model_id);
    auto* manager = model == nullptr ? nullptr : dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
    if (manager == nullptr)
        return nullptr;
    const auto configurations = manager->get_power_elements().find(config_type);
    return configurations == manager->get_power_elements().end() ? nullptr : &configurations->second;
}

// Instances of the element type on the configurations of the type.
unsigned element_count(long model_id, const std::string& config_type, const char* type)
{
    const PE_MANAGER_WV::PE_GROUPS_BY_ID* configurations = groups_of(model_id, config_type);
    if (configurations == nullptr)
        return 0;
    unsigned count = 0;
    for (const auto& [id, groups] : *configurations)
        for (const auto& group : groups)
            if (group.pe->get_type() == node_type(type))
                count += group.instances;
    return count;
}

// The rows that a memory interface of the IO-IP page writes on the I/O page
// mark their registered pins with the text that the register rules count:
// each registered pin gets its register structure.
TEST_F(BundledSerentaModel, TheIoIpRowsRegisteredPinsGetTheirRegisters)
{
    edit("IPUSERINPUT_IP_TYPE", 0, "DDR4 SDRAM (HMC)");
    EXPECT_EQ(m_displays, std::vector<std::string>());
    unsigned registered_pins = 0;
    for (const auto& [row, text] : m_cells.at("IOUSERINPUT_REGISTERED_PIN"))
    {
        if (text == "YES")
            registered_pins += cell("IOUSERINPUT_PINS", row).toUInt();
        else
            EXPECT_EQ(text, "") << row;
    }
    EXPECT_GT(registered_pins, 0u);
    EXPECT_EQ(element_count(m_id, "io_row_configuration", "wv_ioereg_struct"), registered_pins);
}

// A row of 24 registered single-ended pins draws power on its row, the page
// total and the I/O rail, fills 24 of the 576 general-purpose pins, and
// shows its pin count.
// Each registered pin has its register structure, each two pins a register
// pair; the pins draw the summary's analog part, the registers its digital
// part.
TEST_F(BundledSerentaModel, AnIoRowChangesTheIoOutputs)
{
    const QString total_before = cell("IOTotalPower");
    const QString rail_before = cell("IORailCurrent");
    edit("IOUSERINPUT_IO_STANDARD", 0, "SSTL-12");
    edit("IOUSERINPUT_REGISTERED_PIN", 0, "YES");
    edit("IOUSERINPUT_PINS", 0, "24");
    EXPECT_EQ(m_displays, std::vector<std::string>());
    EXPECT_EQ(cell("IOTotalPins"), "24");
    EXPECT_GT(cell("IORowPower").toDouble(), 0.0);
    EXPECT_NE(cell("IOTotalPower"), total_before);
    EXPECT_NE(cell("IORailCurrent"), rail_before);
    EXPECT_NEAR(fraction(cell("GPIO_Utilization")), 24.0 / 576.0, 1e-6);
    EXPECT_EQ(element_count(m_id, "io_row_configuration", "wv_io_pin"), 24u);
    EXPECT_EQ(element_count(m_id, "io_row_configuration", "wv_ioereg_struct"), 24u);
    EXPECT_EQ(element_count(m_id, "io_row_configuration", "wv_ioereg_pair"), 12u);
    EXPECT_EQ(element_count(m_id, "io_row_configuration", "wv_io_lane"), 0u);
    // The summary splits the page's dynamic power: the pins' analog part on
    // the I/O supplies, the registers' digital part clocked from the core.
    const double analog = number(cell("IOAnalogPower"));
    const double digital = number(cell("IODigitalPower"));
    EXPECT_GT(analog, 0.0);
    EXPECT_GT(digital, 0.0);
    EXPECT_NEAR(analog + digital, number(cell("Main_IODynamicPower")), 1e-9);
    EXPECT_LT(analog + digital, number(cell("IOTotalPower")));

    // A faster pin frequency draws more.
    const double slow = cell("IORowPower").toDouble();
    edit("IOPinFreq", 0, "400");
    EXPECT_GT(cell("IORowPower").toDouble(), slow);
    // A differential pin uses two of the bank's pins.
    edit("IOUSERINPUT_IO_STANDARD", 0, "Differential SSTL-12");
    EXPECT_NEAR(fraction(cell("GPIO_Utilization")), 48.0 / 576.0, 1e-6);
}

// The summary's bank buffers of bank group 1P8V, two pins each, in element
// order: (TX mode, RX mode, VCCN in mV).
std::vector<std::tuple<std::string, std::string, int>> bank_buffers(long model_id)
{
    std::vector<std::tuple<std::string, std::string, int>> buffers;
    const PE_MANAGER_WV::PE_GROUPS_BY_ID* summary = groups_of(model_id, "io_summary");
    if (summary == nullptr)
        return buffers;
    const auto name = [](const char* text) { return utn_get_utn_micro_tnodes_enum_by_string(text); };
    for (const auto& [id, groups] : *summary)
    {
        for (const auto& group : groups)
        {
            if (group.pe->get_type() != name("wv_io_buffer"))
                continue;
            buffers.emplace_back(utn_get_debug_string(group.pe->get_attribute_value(name("a_iob_tx_mode"))),
                                 utn_get_debug_string(group.pe->get_attribute_value(name("a_iob_rx_mode"))),
                                 group.pe->get_rail_voltage(name("vccn")));
        }
    }
    return buffers;
}

// The rows of a bank lay out over its buffers: true-differential pins first,
// one buffer each, the rest of their bank down and at 1500 mV; then the
// single-ended pins two to a buffer at 1200 mV. Output pins have no receiver
// (and input pins, the default, no transmitter).
TEST_F(BundledSerentaModel, TheBankBuffersTakeTheirModesAndVccnFromTheRows)
{
    std::vector<std::tuple<std::string, std::string, int>> buffers = bank_buffers(m_id);
    ASSERT_EQ(buffers.size(), 288u);
    EXPECT_EQ(buffers[0], std::make_tuple(std::string("POWERDOWN_TX"), std::string("POWERDOWN_RX"), 1200));

    push({"resize", "IOUSERINPUT_PINS", "1", "2"});
    pull_all();
    edit("IOUSERINPUT_IO_STANDARD", 0, "1.5-V True Differential Signaling");
    edit("IOUSERINPUT_PIN_DIR", 0, "Bi-directional");
    edit("IOUSERINPUT_PINS", 0, "2");
    edit("IOUSERINPUT_IO_STANDARD", 1, "SSTL-12");
    edit("IOUSERINPUT_PIN_DIR", 1, "Output");
    edit("IOUSERINPUT_PINS", 1, "3");
    EXPECT_EQ(m_displays, std::vector<std::string>());
    buffers = bank_buffers(m_id);
    ASSERT_EQ(buffers.size(), 288u);
    const std::tuple<std::string, std::string, int> off_1500("POWERDOWN_TX", "POWERDOWN_RX", 1500);
    EXPECT_EQ(buffers[0], std::make_tuple(std::string("POWERUP_DIFF_TX"), std::string("POWERUP_LVDS_RX"), 1500));
    EXPECT_EQ(buffers[1], buffers[0]);
    EXPECT_EQ(buffers[2], off_1500);
    EXPECT_EQ(buffers[23], off_1500);
    EXPECT_EQ(buffers[24], std::make_tuple(std::string("POWERUP_SE_TX_2ON"), std::string("POWERDOWN_RX"), 1200));
    // The third pin alone.
    EXPECT_EQ(buffers[25], std::make_tuple(std::string("POWERUP_SE_TX_1ON"), std::string("POWERDOWN_RX"), 1200));
    EXPECT_EQ(buffers[26], std::make_tuple(std::string("POWERDOWN_TX"), std::string("POWERDOWN_RX"), 1200));
}

// Each I/O check fires on a design made to break it, and only then.
TEST_F(BundledSerentaModel, EachIoCheckFiresOnADesignThatBreaksIt)
{
    struct CASE
    {
        const char* what;
        std::vector<std::pair<QString, QString>> row0; // range, text
        std::vector<std::pair<QString, QString>> row1;
        const char* range;
        const char* text;
    };
    const std::vector<CASE> cases = {
        {"differential pins",
         {{"IOUSERINPUT_IO_STANDARD", "LVDS"}, {"IOUSERINPUT_PINS", "4"}},
         {},
         "IO_Warnings",
         "Differential I/O standards are being used. Please check that each differential pin pair is entered as one "
         "pin."},
        {"3VIO voltages",
         {{"IOBank", "3VIO"}, {"IOUSERINPUT_IO_STANDARD", "3.0-V LVTTL"}, {"IOUSERINPUT_PINS", "4"}},
         {{"IOBank", "3VIO"}, {"IOUSERINPUT_IO_STANDARD", "2.5 V"}, {"IOUSERINPUT_PINS", "2"}},
         "IO_Errors",
         "Error: The 3VIO bank only supports 1 VCCIO3V voltage"},
        {"3VIO pins",
         {{"IOBank", "3VIO"}, {"IOUSERINPUT_IO_STANDARD", "3.0-V LVTTL"}, {"IOUSERINPUT_PINS", "17"}},
         {},
         "IO_Errors",
         "Error: The 3VIO bank only has 16 available pins! Please remove/change pins from the 3VIO bank."},
        {"general-purpose pins",
         {{"IOUSERINPUT_PINS", "577"}},
         {},
         "IO_Errors",
         "Could not allocate the following pins to any bank:\n - 1 pins at 1200 mV\n"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        push({"button_push", "reset"});
        pull_all();
        m_displays.clear();
        EXPECT_EQ(cell("IO_Errors"), "Errors (0)");
        EXPECT_EQ(cell("IO_Warnings"), "Warnings (0)");
        push({"resize", "IOUSERINPUT_PINS", "1", "2"});
        pull_all();
        for (const auto& [range, text] : c.row0)
            edit(range, 0, text);
        for (const auto& [range, text] : c.row1)
            edit(range, 1, text);
        EXPECT_NE(cell(c.range).indexOf(c.text), -1) << cell(c.range).toStdString();
    }
    // Pins that fit raise nothing.
    push({"button_push", "reset"});
    pull_all();
    edit("IOUSERINPUT_PINS", 0, "576");
    EXPECT_EQ(cell("IO_Errors"), "Errors (0)");
    EXPECT_EQ(cell("IO_Warnings"), "Warnings (0)");
}

// The sample's regulators given parts too small for their load or for their
// voltage: each is an error on the regulator page until the part carries it.
TEST_F(BundledSerentaModel, ARegulatorBeyondItsPartsRatingIsAnErrorUntilAFittingPartIsChosen)
{
    ASSERT_TRUE(open(QString::fromStdString(s_data_dir + "/samples/serenta_sample.wtr")));
    EXPECT_EQ(cell("Dovriant_Errors"), "Errors (0)");
    struct CASE
    {
        int row;
        std::pair<const char*, const char*> part; // type and part
        const char* finding;
        std::pair<const char*, const char*> fits;
    };
    const CASE cases[] = {
        // Group 1 carries the core's 27.53 A.
        {0,
         {"Switching regulator", "WR-SW25"},
         "ERROR: Regulator group 1 supplies 27.53 A, which exceeds the maximum allowed value of 25 A of its part "
         "WR-SW25.",
         {"Switching regulator", "WR-SW40"}},
        // Group 2 feeds the 1.8 V rails; the 40 A switcher puts out at most
        // 1.3 V.
        {1,
         {"Switching regulator", "WR-SW40"},
         "ERROR: Regulator group 2 puts out 1.8 V, outside the output range of its part WR-SW40 (0.6 V to 1.3 V).",
         {"Linear regulator", "WR-LD01"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.part.second);
        edit("DovriantRegulatorType", c.row, c.part.first);
        edit("DovriantPart", c.row, c.part.second);
        EXPECT_NE(cell("Dovriant_Errors").indexOf(c.finding), -1) << cell("Dovriant_Errors").toStdString();
        edit("DovriantRegulatorType", c.row, c.fits.first);
        edit("DovriantPart", c.row, c.fits.second);
        EXPECT_EQ(cell("Dovriant_Errors"), "Errors (0)");
    }
}

// A host-tool export with a DDR4 interface line (data pins, strobe pins and
// address pins of another standard) and a general-purpose line of two
// standards fills one row per standard, the interface's data and strobe
// rows first.
TEST_F(BundledSerentaModel, AnExportFileFillsOneRowPerStandardWithTheMemoryRowsFirst)
{
    std::string emif = "BLOCK,CW_IO_GROUP,COUNT,1,MEM_INTERFACE,EMIF,MEM_PROTOCOL,DDR4,DIRECTION,BIDIR,IO_BANK,GPIO,"
                       "DATA_RATE,DDR,CLK_FREQ,800";
    // 18 data pins (two of them masks), 2 strobes, 3 address pins.
    for (int pin = 0; pin < 23; ++pin)
    {
        const char* standard = pin < 18 ? "POD12" : pin < 20 ? "DIFF_POD12" : "SSTL_12";
        emif += ",PIN_" + std::to_string(pin) + "#io_standard," + standard + ",PIN_" + std::to_string(pin) +
                "#clk_freq,800,PIN_" + std::to_string(pin) + "#TR,400";
    }
    const std::string gpio = "BLOCK,CW_IO_GROUP,COUNT,2,MEM_INTERFACE,NONE,MEM_PROTOCOL,NONE,DIRECTION,OUTPUT,"
                             "IO_BANK,GPIO,DATA_RATE,SDR,CLK_FREQ,100,PIN_0#io_standard,HSTL_12,PIN_0#clk_freq,100,"
                             "PIN_0#TR,25,PIN_1#io_standard,1_2,PIN_1#clk_freq,100,PIN_1#TR,25,PIN_2#io_standard,"
                             "1_2,PIN_2#clk_freq,100,PIN_2#TR,25";
    const std::string text =
        "ZANTHEM_FILE_FORMAT_VERSION,10\nFAMILY,Serenta\nDEVICE,S5M050\n" + emif + "\n" + gpio + "\n";
    ASSERT_TRUE(open(QString::fromStdString(m_work.write("io.mwtr", text))));

    struct IMPORTED_ROW
    {
        const char* standard;
        const char* pins;
        const char* application;
        const char* lanes;
    };
    const std::vector<IMPORTED_ROW> rows = {
        {"1.2-V POD", "18", "EMIF", "1"}, {"Differential 1.2-V POD", "2", "EMIF I/O", "0"},
        {"SSTL-12", "3", "GPIO", "0"},    {"1.2-V LVCMOS", "4", "GPIO", "2"},
        {"1.2-V HSTL", "2", "GPIO", "0"},
    };
    for (size_t row = 0; row < rows.size(); ++row)
    {
        SCOPED_TRACE(row);
        const int r = static_cast<int>(row);
        EXPECT_EQ(cell("IOUSERINPUT_IO_STANDARD", r), rows[row].standard);
        EXPECT_EQ(cell("IOUSERINPUT_PINS", r), rows[row].pins);
        EXPECT_EQ(cell("IOUSERINPUT_APPLICATION", r), rows[row].application);
        EXPECT_EQ(cell("IOEMIFLanes", r), rows[row].lanes);
        EXPECT_EQ(cell("IOImportedFromZano", r), "yes");
    }
    EXPECT_EQ(cell("IOUSERINPUT_EMIF_PROTOCOL", 0), "DDR4");
    EXPECT_EQ(cell("IOUSERINPUT_DQ_PINS", 0), "16");
    EXPECT_EQ(cell("IOUSERINPUT_DQS_PINS", 0), "2");
    EXPECT_EQ(cell("IOUSERINPUT_CLOCK_FREQ", 0), "1600");
    EXPECT_EQ(cell("IOPinToggleRate", 0), "0.5");
    EXPECT_EQ(cell("IOUSERINPUT_PIN_DIR", 3), "Output");
    EXPECT_EQ(cell("IOPinToggleRate", 3), "0.25");
    EXPECT_EQ(cell("IOUSERINPUT_PINS", 5), "0");
    // The interface's lanes and tiles draw power on its data row.
    EXPECT_GT(cell("IORowPower", 0).toDouble(), cell("IORowPower", 2).toDouble());
}

// I/O rows with every input entered, saved, reset and opened, give back
// every input.
TEST_F(BundledSerentaModel, IoRowsSurviveASaveResetAndOpen)
{
    const std::vector<std::pair<QString, QString>> entries = {
        {"IOUSERINPUT_MODULE", "top|ddr"},
        {"IOUSERINPUT_PINS", "12"},
        {"IOUSERINPUT_PIN_DIR", "Bi-directional"},
        {"IOUSERINPUT_IO_STANDARD", "1.2-V HSTL"},
        {"IOToggleFreq", "200"},
        {"IOUSERINPUT_TAG", "mem"},
        {"IOUSERINPUT_APPLICATION", "EMIF"},
        {"IOUSERINPUT_EMIF_PROTOCOL", "DDR4"},
        {"IOUSERINPUT_CLOCK_FREQ", "800"},
        {"IOUSERINPUT_DDR_RATE", "Half"},
        {"IOUSERINPUT_TOGGLE_RATE", "0.5"},
        {"IOUSERINPUT_OUTPUT_ENABLE", "0.5"},
        {"IOUSERINPUT_REGISTERED_PIN", "YES"},
        {"IOEMIFLanes", "1"},
        {"IOUSERINPUT_DQ_PINS", "8"},
        {"IOUSERINPUT_DQS_PINS", "1"},
        {"IOUSERINPUT_MEM_DEVICES", "2"},
        {"IOUSERINPUT_USER_COMMENTS", "note"},
        {"IOBank", "hps"},
        {"IOSerdesMode", "rx_dyn_cdr"},
        {"IOJFactor", "4"},
        {"IOSerdesChannels", "0"},
        {"IOPinFreq", "400"},
        {"IOSerdesRate", "1200"},
        {"IOPinToggleRate", "0.75"},
    };
    for (const auto& [range, text] : entries)
        edit(range, 0, text);
    for (const auto& [range, text] : entries)
        EXPECT_EQ(cell(range), text) << range.toStdString();
    EXPECT_EQ(m_displays, std::vector<std::string>());

    ASSERT_TRUE(save_reset_and_open("io_rows.wtr", "IOUSERINPUT_PINS"));
    EXPECT_EQ(m_displays, std::vector<std::string>());
    for (const auto& [range, text] : entries)
        EXPECT_EQ(cell(range), text) << range.toStdString();
}

// The IOE register pairs of one I/O row by their power mode.
std::map<std::string, unsigned> register_pairs_by_mode(long model_id, unsigned row)
{
    std::map<std::string, unsigned> pairs;
    const PE_MANAGER_WV::PE_GROUPS_BY_ID* rows = groups_of(model_id, "io_row_configuration");
    if (rows == nullptr || rows->count(row) == 0)
        return pairs;
    for (const auto& group : rows->at(row))
    {
        if (group.pe->get_type() == node_type("wv_ioereg_pair"))
            pairs[utn_get_debug_string(group.pe->get_attribute_value(node_type("power_mode")))] += group.instances;
    }
    return pairs;
}

// The revision-B stepping of S5M050 (part Z5M050B) places one IOE register
// pair per SERDES channel, where revision A rounds the channels up to whole
// lanes of three (six pairs a lane) and powers the pairs beyond the channels
// down; both place one pair per two registered pins. Picking the device on
// the Main page recounts the rows, and the other elements stay as they are.
TEST_F(BundledSerentaModel, TheRevisionBDeviceCountsOneRegisterPairPerSerdesChannel)
{
    EXPECT_EQ(cell("Device"), "S5M050");
    push({"resize", "IOUSERINPUT_PINS", "1", "2"});
    pull_all();
    edit("IOUSERINPUT_APPLICATION", 0, "SERDES");
    edit("IOSerdesChannels", 0, "4");
    edit("IOUSERINPUT_IO_STANDARD", 1, "SSTL-12");
    edit("IOUSERINPUT_REGISTERED_PIN", 1, "YES");
    edit("IOUSERINPUT_PINS", 1, "24");
    EXPECT_EQ(m_displays, std::vector<std::string>());

    using MODES = std::map<std::string, unsigned>;
    const struct
    {
        const char* device;
        const char* znum;
        MODES serdes_pairs;
    } cases[] = {
        {"S5M050", "Z5M050A", {{"POWERUP_DC", 4}, {"POWERDOWN_DC", 8}}},
        {"S5M050B", "Z5M050B", {{"POWERUP_DC", 4}}},
        {"S5M050", "Z5M050A", {{"POWERUP_DC", 4}, {"POWERDOWN_DC", 8}}},
    };
    std::vector<double> row_power;
    std::vector<double> digital_power;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        edit("Device", 0, c.device);
        EXPECT_EQ(m_displays, std::vector<std::string>());
        EXPECT_EQ(cell("Main_DeviceZnum"), c.znum);
        EXPECT_EQ(cell("Package"), "SP42A (42 mm, 1517 balls)");
        EXPECT_EQ(register_pairs_by_mode(m_id, 0), c.serdes_pairs);
        EXPECT_EQ(register_pairs_by_mode(m_id, 1), (MODES{{"POWERUP_DC", 12}}));
        EXPECT_EQ(element_count(m_id, "io_row_configuration", "wv_ioereg_struct"), 24u + 2u * 4u);
        EXPECT_EQ(cell("IO_Errors"), "Errors (0)");
        row_power.push_back(number(cell("IORowPower", 0)));
        digital_power.push_back(number(cell("IODigitalPower")));
    }
    // The powered-down pairs of revision A still leak a little; back on
    // revision A the row draws as before.
    EXPECT_LT(row_power[1], row_power[0]);
    EXPECT_LT(digital_power[1], digital_power[0]);
    EXPECT_EQ(row_power[2], row_power[0]);
    EXPECT_EQ(digital_power[2], digital_power[0]);
}

} // namespace

// The clock rows of a design may together stand for more instances of the
// clock elements than an int holds (220 rows of the largest fanout, ten
// million, are 2.2 billion): the elements are placed and the design opens.
TEST_F(BundledSerentaModel, ClockRowsOfMoreInstancesThanAnIntHoldsOpen)
{
    std::ifstream in(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/serenta_sample.wtr");
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("BLOCK,clock_row_group,", 0) != 0)
            text += line + "\n";
    for (int row = 0; row < 220; ++row)
        text += "BLOCK,clock_row_group,ClockDomain,clk" + std::to_string(row) +
                ",ClockFrequency,300,ClockFanout,10000000,ClockGlobalEnable,100%,ClockLocalEnable,90%,"
                "ClockUtilization,3\n";
    const std::string file = (m_work.path() / "clocks.wtr").string();
    std::ofstream(file) << text;
    ASSERT_TRUE(open(QString::fromStdString(file)));
    // No failure is shown (import warnings may be).
    for (const std::string& shown : m_displays)
        EXPECT_NE(shown.rfind("display_message", 0), 0u) << shown;
    EXPECT_EQ(cell("ClockFanout", 219), "10000000");
    EXPECT_GT(cell("ClockTotalPower").toDouble(), 1.65);
}
