#pragma once

// The Kazrin manager of the transceiver-die tests, over device data that a
// test writes.

#include "kazrin/pe_manager_kz.h"

#include "make_field_value.h"
#include "pe_test_trees.h"

#include "zan_configuration.h"

#include "pwx_pe/pe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Lower-case die name to rail to mV, and heat-source texts.
typedef std::map<std::string, std::map<std::string, int>> DIES;
typedef std::set<std::string> NAMES;

// The Kazrin manager with groups and a main configuration that a test
// writes directly.
class KZ_DIE_TEST_MANAGER : public PE_MANAGER_KZ
{
public:
    // The selection fields, the temperature of the leakage elements (85 C)
    // and the treatment of unused dies.
    void select(const std::string& device,
                const std::string& temp_grade,
                const std::string& option = "POWER_UP_MIN_LEAKAGE",
                const std::string& family = "Fam",
                const std::string& xcvr_grade = "X1",
                const std::string& package = "P")
    {
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        const std::pair<const char*, std::string> fields[] = {{"family", family},
                                                              {"device", device},
                                                              {"xcvr_grade", xcvr_grade},
                                                              {"package", package},
                                                              {"temp_grade", temp_grade}};
        for (const auto& field : fields)
            config->add_field(FIELD_TYPE_ID("main", field.first), make_value(FIELD_DATA_TYPE::STRING, field.second));
        config->add_field(FIELD_TYPE_ID("main", "input_temperature"), make_value(FIELD_DATA_TYPE::DOUBLE, "85"));
        config->add_field(FIELD_TYPE_ID("xcvr", "unused_hssi_banks_treatement"),
                          make_value(FIELD_DATA_TYPE::STRING, option));
        CONFIGURATION_LIST& list = m_configurations[get_thermal_calculations_config_type()];
        list.clear();
        list.push_back(std::move(config));
    }

    // A group of an element of the named node type whose global heat source
    // is the text given, drawing from the supplies (node-type name, mV).
    void add_group(const std::string& type_name,
                   uint32_t instances,
                   const std::string& heat_source,
                   const std::vector<std::pair<std::string, int>>& supplies,
                   const std::string& config_type = "xcvr_row_configuration",
                   uint32_t config_id = 0)
    {
        auto element = std::make_unique<PE>(static_cast<int>(next_instance_number()), node_type(type_name.c_str()),
                                            nullptr, nullptr);
        element->set_global_heat_source(PE_GLOBAL_HEAT_SOURCE(heat_source));
        for (const auto& supply : supplies)
            element->add_power_supply(node_type(supply.first.c_str()), supply.second);
        m_power_elements[config_type][config_id].push_back(PE_GROUP(std::move(element), instances, ""));
        forget_kept_type(config_type);
    }

    // The powered dies and heat-source texts of one request.
    std::pair<DIES, NAMES> powered()
    {
        XCVR_DIE_RAIL_VOLTAGES dies;
        std::vector<std::string> names = {"old"};
        GLOBAL_HEAT_SOURCE_SET heat_sources;
        get_xcvr_die_global_heat_sources(dies, names, heat_sources);
        EXPECT_TRUE(names.empty());
        NAMES texts;
        for (const PE_GLOBAL_HEAT_SOURCE& source : heat_sources)
            texts.insert(source.str());
        return {DIES(dies.begin(), dies.end()), texts};
    }
};
