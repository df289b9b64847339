#pragma once

#include "external_rail_key.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pdev/pdev_manager.h"
#include "pwx_pdev/pdev_rail_info.h"
#include "pwx_thermal_calc/thermal_calc_mos.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class FIELD_VALUE;
class MDEV_DATA_FILTER;
class MORAVEL_DEVICE_DATA_NODE;

// Readers of the device-data tree for the managers and the rule functions.
// The values stay owned by the tree.
//
// Appends to values the value of every child of the node at the path that
// passes the filters (null: no filters), in child order; when values is
// still empty afterwards, the node's own value. A path that leads to no node
// appends nothing; an empty path fails.
void get_device_data_values(const MORAVEL_DEVICE_DATA_NODE* start,
                            const std::vector<std::string>& path,
                            std::vector<const FIELD_VALUE*>& values,
                            const std::vector<MDEV_DATA_FILTER*>* filters);
// The same for a path text, split at every "|" (empty elements kept).
void get_device_data_values_by_text(const MORAVEL_DEVICE_DATA_NODE* start,
                                    const std::string& path_text,
                                    std::vector<const FIELD_VALUE*>& values,
                                    const std::vector<MDEV_DATA_FILTER*>* filters);
// The value and the node at a path text, searched in a mode of
// MORAVEL_DEVICE_DATA::FIND_MODE.
const FIELD_VALUE* get_device_data_value_by_text(const MORAVEL_DEVICE_DATA_NODE* start,
                                                 const std::string& path_text,
                                                 int mode);
const MORAVEL_DEVICE_DATA_NODE* find_device_data_node_by_text(const MORAVEL_DEVICE_DATA_NODE* start,
                                                              const std::string& path_text,
                                                              int mode);

// The package and device data of the second-generation manager: the engine's
// power-device manager with the developer switches of the settings file, and
// the package layout, rail data and MOS input read from the device-data tree.
// The rail records are read once per device-data tree, part, package and
// grade and then kept (get_rail_info); every other query reads the tree
// afresh.
//
// Device-data paths below a package path:
//   PKG_BALL_TO_DIE_BUMPS / die type / DIE_INSTANCES / die instance /
//     DIE_BUMPS / die bump rail / PKG_BALL
//   TEMPERATURE_GRADES / grade / POWER_MODEL, MKTG_SPEED_GRADE
//   TEMPERATURE_GRADES / grade / RAILS / external rail / VOLTAGE_SCALABLE,
//     VOLTAGES, IS_VID_RAIL, CONTINUOUS_VOLTAGE_DEFAULT, VID_STEP_VOLTAGE
class PDEV_ZANM_MANAGER : public PDEV_MANAGER
{
public:
    typedef std::vector<std::string> PATH;

    // The die bump rail of the transceiver tiles, which always reaches the
    // package ball s_xcvr_package_ball_name of the external rail
    // s_xcvr_external_rail_name.
    static const std::string s_xcvr_die_bump_rail;
    static const std::string s_xcvr_package_ball_name;
    static const std::string s_xcvr_external_rail_name;
    static constexpr UTN_MICRO_TNODES_ENUM s_xcvr_package_ball = 8856;

    // The family's debug name. Reads the switches pdev_show_tt_ippwrmod_data
    // (which turns both disable switches on as well),
    // pdev_disable_tt_to_max_scaling and pdev_disable_mos, and the override
    // pdev_override_vid_voltage_mv, a whole number above 0.
    explicit PDEV_ZANM_MANAGER(const std::string& family);
    ~PDEV_ZANM_MANAGER() override;

    int get_override_vid_voltage_mv() const { return m_pdev_override_vid_voltage_mv; }
    bool is_tt_to_max_scaling_disabled() const { return m_pdev_disable_tt_to_max_scaling; }
    bool is_mos_disabled() const { return m_pdev_disable_mos; }
    bool is_show_tt_ippwrmod_data_on() const { return m_pdev_show_tt_ippwrmod_data; }

    // Whether a die type of the package has the name, ignoring letter case.
    bool die_type_in_package(UTN_MICRO_TNODES_ENUM die_type, const PATH& package_path) const
    {
        ZAN_ASSERT(die_type != UTN_MICRO_TNODES_INVALID);
        return die_type_in_package(std::string(utn_get_debug_string(die_type)), package_path);
    }
    bool die_type_in_package(const std::string& die_type, const PATH& package_path) const;

    // The die types of a package (at least one), from its path or its node.
    std::vector<const FIELD_VALUE*> get_die_types_in_package(const PATH& package_path) const;
    std::vector<const FIELD_VALUE*> get_die_types_in_package(const MORAVEL_DEVICE_DATA_NODE* package_node) const;
    // The instance names of a die type of the package, in order; none when
    // the package does not list the die type.
    std::vector<std::string> get_die_instances(const std::string& die_type,
                                               const MORAVEL_DEVICE_DATA_NODE* package_node) const;

    // The package ball that a die bump rail of a die instance reaches: sets
    // the record's package ball and external rail name and returns the
    // ball's name.
    std::string get_package_ball(const PATH& package_path,
                                 UTN_MICRO_TNODES_ENUM die_type,
                                 const std::string& die_instance,
                                 const std::string& die_bump_rail,
                                 PDEV_RAIL_INFO& package_ball_info) const;

    // Everything the device data says of a rail of a molecule on a die
    // instance, for a part and a temperature grade of the package. What the
    // tree says of a die bump rail is read once and kept while the tree, the
    // part, the package and the grade stay those of the last question.
    PDEV_RAIL_INFO get_rail_info(UTN_MICRO_TNODES_ENUM rail,
                                 const UTN_DAG_NODE& supply_node,
                                 UTN_MICRO_TNODES_ENUM die_type,
                                 const std::string& die_instance,
                                 const std::string& device_part_number,
                                 const PATH& package_path,
                                 const std::string& temperature_grade,
                                 const std::vector<UTN_MICRO_TNODES_ENUM>& bump_rails) const;

    // The MOS savings in watts of the static power in the rail currents; 0
    // when MOS is not available for the part.
    double get_mos_power_savings(const std::string& device_part_number,
                                 const std::string& power_model,
                                 bool engineering_sample,
                                 const RAIL_CURRENT_TABLE& rail_currents) const;
    // fill_mos_rail_powers when MOS is available for the part; otherwise no
    // powers, and the calculator is not touched.
    PDEV_PKG_BALL_POWERS get_mos_rail_powers(const std::string& device_part_number,
                                             const std::string& power_model,
                                             bool engineering_sample,
                                             const RAIL_CURRENT_TABLE& rail_currents,
                                             THERMAL_CALC_MOS& mos_calculator) const;
    // The static power per package ball (voltage times static current,
    // summed over the entries of a ball), loaded into the calculator.
    PDEV_PKG_BALL_POWERS fill_mos_rail_powers(const std::string& device_part_number,
                                              const std::string& power_model,
                                              const RAIL_CURRENT_TABLE& rail_currents,
                                              THERMAL_CALC_MOS& mos_calculator) const;

private:
    // The record of a die bump rail read from the tree (the flags of the
    // bump rail are those given).
    PDEV_RAIL_INFO read_rail_info(UTN_MICRO_TNODES_ENUM die_type,
                                  const std::string& die_instance,
                                  const std::string& bump_rail,
                                  bool first_bump_rail,
                                  const std::string& device_part_number,
                                  const PATH& package_path,
                                  const std::string& temperature_grade) const;

    // The records read for one tree, part, package and grade, by die, die
    // instance, die bump rail and whether the rail is the bump's first. The
    // tree is held so that a tree loaded later never takes its place.
    struct RAIL_INFO_CACHE
    {
        std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> tree;
        std::string device_part_number;
        PATH package_path;
        std::string temperature_grade;
        std::map<std::tuple<UTN_MICRO_TNODES_ENUM, std::string, std::string, bool>, PDEV_RAIL_INFO, std::less<>>
            records;
    };
    mutable RAIL_INFO_CACHE m_rail_info_cache;
};
