#pragma once

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_categories.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// The model names of a topcell for one device revision and die: the topcell
// model, its "dynamic" variant and its "supply_map" variant, in this order.
// An empty name means no such model.
struct PDEV_TOPCELL_MODELS
{
    std::string topcell_model;
    std::string dynamic_model;
    std::string supply_model;
};

// The power category of a molecule: its report category, and whether the
// table lists the molecule (an unlisted one is reported as "other").
struct PDEV_PE_CATEGORY
{
    PE_HIER_CATEGORY_ENUM hier_category = PE_HIER_CATEGORY_OTHER;
    bool listed = false;
};

// The package and rail table of one family (README.md of this folder), read
// whole from a file of the engine's line syntax. Every answer has a default
// for what the table does not list. Texts (device revisions, power models,
// speed grades, part numbers) and node-type names are compared ignoring the
// case of ASCII letters.
class PDEV_TABLE
{
public:
    static constexpr float s_default_tt_to_max_ratio = 1.0F;
    static constexpr double s_default_sigma = 0.2;
    static constexpr double s_default_savings_multiplier = 1.0;

    // The empty table: every answer is its default.
    PDEV_TABLE() = default;
    // Reads a table file (plain or gzip). A fault in the file throws
    // std::runtime_error naming the file, the line and the fault.
    explicit PDEV_TABLE(const std::string& path);

    // The file read; empty for the empty table.
    const std::string& get_path() const { return m_path; }

    // The model id of a die for a node kind and a device revision; the empty
    // text when the table lists none.
    const std::string& get_model_id(UTN_MICRO_TNODES_ENUM die_type,
                                    UTN_MICRO_TNODES_ENUM node_kind,
                                    const std::string& revision) const;
    // The model names of a topcell; three empty texts when not listed.
    PDEV_TOPCELL_MODELS get_topcell_models(const std::string& revision,
                                           UTN_MICRO_TNODES_ENUM die_type,
                                           UTN_MICRO_TNODES_ENUM topcell_type) const;
    PDEV_PE_CATEGORY get_molecule_category(UTN_MICRO_TNODES_ENUM die_type,
                                           const std::string& revision,
                                           UTN_MICRO_TNODES_ENUM molecule_type) const;

    // The category tree: the top-level categories in table order, and the
    // children of a category (none for a category the tree does not list).
    const std::vector<PE_HIER_CATEGORY_ENUM>& get_top_level_categories() const { return m_top_level_categories; }
    const std::vector<PE_HIER_CATEGORY_ENUM>& get_child_categories(PE_HIER_CATEGORY_ENUM category) const;

    // The typical-to-maximum leakage ratio of a package ball of a die for a
    // power model and a speed grade; 1 when not listed.
    float get_tt_to_max_ratio(const std::string& power_model,
                              UTN_MICRO_TNODES_ENUM die_type,
                              UTN_MICRO_TNODES_ENUM package_ball,
                              const std::string& speed_grade) const;

    // Whether the part is listed as one whose power savings from margin of
    // supply (MOS) may be counted.
    bool is_mos_part(const std::string& part_number) const;
    // The MOS sigma factor of a package ball; 0.2 when not listed.
    double get_sigma(UTN_MICRO_TNODES_ENUM package_ball) const;
    double get_savings_multiplier() const { return m_savings_multiplier; }

    // Every ratio and sigma the table lists, for checks of the data: a ratio
    // under (power model, die type, package ball, speed grade), the texts in
    // upper case.
    typedef std::tuple<std::string, UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM, std::string> RATIO_KEY;
    const std::map<RATIO_KEY, float>& get_tt_to_max_ratios() const { return m_tt_to_max_ratios; }
    const std::map<UTN_MICRO_TNODES_ENUM, double>& get_sigmas() const { return m_sigmas; }

private:
    typedef std::tuple<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM, std::string> MODEL_ID_KEY;
    typedef std::tuple<std::string, UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM> TOPCELL_KEY;
    typedef std::tuple<UTN_MICRO_TNODES_ENUM, std::string, UTN_MICRO_TNODES_ENUM> MOLECULE_KEY;

    friend class PDEV_TABLE_READER;

    std::string m_path;
    std::map<MODEL_ID_KEY, std::string> m_model_ids;
    std::map<TOPCELL_KEY, PDEV_TOPCELL_MODELS> m_topcell_models;
    std::map<MOLECULE_KEY, PE_HIER_CATEGORY_ENUM> m_molecule_categories;
    std::vector<PE_HIER_CATEGORY_ENUM> m_top_level_categories;
    std::map<PE_HIER_CATEGORY_ENUM, std::vector<PE_HIER_CATEGORY_ENUM>> m_child_categories;
    std::map<RATIO_KEY, float> m_tt_to_max_ratios;
    std::set<std::string> m_mos_parts;
    std::map<UTN_MICRO_TNODES_ENUM, double> m_sigmas;
    double m_savings_multiplier = s_default_savings_multiplier;
};
