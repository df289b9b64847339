#pragma once

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pdev/pdev_table.h"
#include "pwx_pe/pe_categories.h"
#include "pwx_thermal_calc/thermal_calc_mos.h"

#include <memory>
#include <string>
#include <vector>

class PE2;

// Power per package ball in watts: the input of the margin-of-supply (MOS)
// savings.
typedef THERMAL_CALC_MOS::RAIL_POWERS PDEV_PKG_BALL_POWERS;

// The engine's package and device data of one family: which models the dies
// and topcells of a device revision use, the power category of each
// molecule and the tree of categories, the die bump rail of a molecule's
// rail, the typical-to-maximum ratio of a rail, and the MOS settings. It
// reads the family's table "pdev/<family>.pdb" below the engine data folder
// (README.md of this folder); a family without a table answers every
// question with its default.
//
// The four switches are set by a subclass from its settings; the base reads
// the MOS switch and the diagnostic switch.
class PDEV_MANAGER
{
public:
    // The family's debug name, in any case; it must be a plain file name
    // (utn_is_plain_file_name). A malformed table throws std::runtime_error
    // naming the file, the line and the fault.
    explicit PDEV_MANAGER(const std::string& family);
    virtual ~PDEV_MANAGER();

    // The model id of a die for a node kind and a device revision: a node-type
    // name, or the empty text when the table lists none.
    virtual const std::string& get_model_id_for_die(UTN_MICRO_TNODES_ENUM die_type,
                                                    UTN_MICRO_TNODES_ENUM node_kind,
                                                    const std::string& device_revision) const;
    // Loads the powers' package balls into the MOS calculator: each ball's
    // sigma factor and the savings multiplier.
    virtual void populate_mos_calculator(const PDEV_PKG_BALL_POWERS& pkg_ball_powers,
                                         THERMAL_CALC_MOS& mos_calculator,
                                         const std::string& power_model,
                                         const std::string& device_part_number) const;

    // The topcell, dynamic and supply-map model names of a topcell; empty
    // texts when the table lists none.
    PDEV_TOPCELL_MODELS retrieve_model_name_for_topcell(const std::string& device_revision,
                                                        UTN_MICRO_TNODES_ENUM die_type,
                                                        UTN_MICRO_TNODES_ENUM topcell_type) const;
    // The power category of the element's molecule on a die of a revision.
    PDEV_PE_CATEGORY get_molecule_category(const PE2& element,
                                           UTN_MICRO_TNODES_ENUM die_type,
                                           const std::string& device_revision) const;
    // The category tree of the power report.
    const std::vector<PE_HIER_CATEGORY_ENUM>& get_top_level_categories() const;
    const std::vector<PE_HIER_CATEGORY_ENUM>& get_child_categories(PE_HIER_CATEGORY_ENUM category) const;

    // The die bump rail that feeds a rail of a molecule, read from the
    // molecule's node of its supply-map model: the text stored at the rail's
    // node (below the node's "supplies" child, or directly below the node
    // when it has none), else the rail's own name. The flags are read from
    // the rail node's children "first_bump_rail" and "shared_bump_rail" (a
    // value other than 0), false when absent. The list of bump rails and the
    // last flag are accepted as callers pass them and change nothing.
    std::string get_die_bump_rail(UTN_MICRO_TNODES_ENUM rail,
                                  const UTN_DAG_NODE& supply_node,
                                  const std::vector<UTN_MICRO_TNODES_ENUM>& bump_rails,
                                  bool& first_bump_rail,
                                  bool& shared_bump_rail,
                                  bool flag) const;

    // Maximum-process over typical leakage of a package ball of a die, for a
    // power model and a speed grade; 1 when the table lists none. The part
    // number does not change it.
    float get_tt_to_max_ratio(const std::string& device_part_number,
                              UTN_MICRO_TNODES_ENUM die_type,
                              UTN_MICRO_TNODES_ENUM package_ball,
                              const std::string& power_model,
                              const std::string& speed_grade) const;

    // Whether MOS savings count for the part: never for an engineering
    // sample, never with m_pdev_disable_mos, else when the table lists the
    // part.
    bool mos_is_available(const std::string& device_part_number, bool engineering_sample) const;

    // The family folder's name (lower case) and the table read (empty when
    // the family has none).
    const std::string& get_family() const { return m_family; }
    const std::string& get_table_path() const { return m_table->get_path(); }

protected:
    // The voltage of every VID rail in mV instead of its default; -1 when not
    // given.
    int m_pdev_override_vid_voltage_mv = -1;
    // Every typical-to-maximum ratio is 1.
    bool m_pdev_disable_tt_to_max_scaling = false;
    // MOS savings are never available.
    bool m_pdev_disable_mos = false;
    // Diagnostic: every ratio looked up is written as a debug line.
    bool m_pdev_show_tt_ippwrmod_data = false;

private:
    std::string m_family;
    std::shared_ptr<const PDEV_TABLE> m_table;
};
