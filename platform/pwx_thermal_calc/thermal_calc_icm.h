#pragma once

#include "pwx_pe/pe_shared_string.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A compact thermal model of one package: per die (global heat source) its
// junction-to-case resistance, its spreading resistance, the resistance that
// places its temperature-sensing diode, its leakage margin and the grid of
// cells that its heat sources are spread over. Models are tree files of
// "thermal/models/<id>.pdb" below the engine data folder; the catalogue
// "thermal/catalogue.pdb" lists them and names the model of each part.
// platform/pwx_thermal_calc/README.md gives the formats and the network.
class THERMAL_CALC_ICM
{
public:
    // A cell of a die's grid, counted from the die's lower-left corner.
    struct XY
    {
        int x = 0;
        int y = 0;
        bool operator==(const XY& other) const { return x == other.x && y == other.y; }
        bool operator!=(const XY& other) const { return !(*this == other); }
    };
    // The share of a heat source's power that falls on each cell.
    typedef std::vector<std::pair<XY, double>> COVERAGE;

    // A box in metres; the orientation (one of "NESW+-XY") says how the die
    // is turned or mirrored in the package.
    struct BOX
    {
        double left = 0.0;
        double bottom = 0.0;
        double right = 0.0;
        double top = 0.0;
        char orientation = 'N';
    };

    // The thermal parameters of one die.
    struct DIE
    {
        double psi_jc = 0.0;         // °C/W, junction to case, of the die's whole power
        double spreading = 0.0;      // °C/W, a heat source's rise above its die per watt of its own
        double tsd_resistance = 0.0; // °C/W, the sensing diode's offset per watt of the die
        double margin = 0.0;         // the share of leakage added when the margin is applied
        int grid_x = 1;              // cells across
        int grid_y = 1;              // cells up
    };

    // No model: every die has the zero parameters and a 1 x 1 grid.
    THERMAL_CALC_ICM() = default;

    // The model of that id from the engine data folder. An id that is not a
    // plain file name, or that has no file there, throws std::runtime_error;
    // a malformed file throws naming the file and the line.
    static THERMAL_CALC_ICM load(const std::string& id);
    // The model in a file, under the given id.
    static THERMAL_CALC_ICM read(const std::string& path, const std::string& id);

    // The model id of a part number from the catalogue; empty when the part
    // has no thermal model or the engine data has no catalogue. These
    // questions read the catalogue each time; THERMAL_CALC_CATALOGUE keeps it.
    static std::string get_icm_id_for_znum(const std::string& part_number);
    // A Talvex 10 part as the catalogue's section "kz_parts" describes it.
    struct KZ_PART_ID
    {
        std::string base_device;
        std::string variant;
        std::string xcvr_grade_code;
        int pin_count = 0;
        std::string hbm_code; // empty for a part without in-package memory
    };
    // The model id of the first record of "kz_parts" (in file order) that
    // matches the part; empty when none does or there is no catalogue. A
    // record's key is "<base device>/<variant>/<grade code>/<pin count>/<HBM
    // code>", each field "*" for any value, "-" for the empty text, or the
    // value itself.
    static std::string get_icm_id_for_kz_part(const KZ_PART_ID& part);

    // The model ids the catalogue lists, in file order.
    static std::vector<std::string> get_catalogue_model_ids();

    bool is_loaded() const { return !m_id.empty(); }
    const std::string& get_id() const { return m_id; }

    // The die of that name; the model's defaults with a 1 x 1 grid for a die
    // the model does not name.
    const DIE& get_die(const PE_GLOBAL_HEAT_SOURCE& global) const;
    // Whether the model names the die: a die it does not name is not one of
    // the package's dice, and only takes the defaults.
    bool has_die(const PE_GLOBAL_HEAT_SOURCE& global) const { return m_dice.count(global) != 0; }

    // The coverage of an element box on the die box of a global heat source:
    // the fraction of the element's area in each cell of the die's grid
    // (cells with a share only), summing to 1. A box of zero area goes whole
    // to the cell that holds its centre. Boxes are in metres in the
    // package's frame; the die box's orientation turns both back into the
    // die's own frame, whose lower-left cell is (0, 0). A box that misses the
    // die, an invalid or non-finite box and an unknown orientation throw
    // std::invalid_argument; an element reaching over the die's edge counts
    // with its part on the die.
    void get_hs_coverage(const PE_GLOBAL_HEAT_SOURCE& global,
                         const BOX& element_box,
                         const BOX& die_box,
                         COVERAGE& coverage) const;
    // 1 / (cells) on every cell of the die's grid, by x then y.
    void get_uniform_hs_coverage(const PE_GLOBAL_HEAT_SOURCE& global, COVERAGE& coverage) const;

private:
    std::string m_id;
    DIE m_defaults;
    std::unordered_map<PE_GLOBAL_HEAT_SOURCE, DIE> m_dice;
};

// The catalogue of the engine data folder's thermal models, read at the first
// question and kept while the engine data folder stays the same; another
// folder is read at its first question. The answers are those of
// THERMAL_CALC_ICM's questions of the same names. A malformed catalogue
// throws at every question and keeps nothing.
class THERMAL_CALC_CATALOGUE
{
public:
    std::string get_icm_id_for_znum(const std::string& part_number);
    std::string get_icm_id_for_kz_part(const THERMAL_CALC_ICM::KZ_PART_ID& part);
    std::vector<std::string> get_catalogue_model_ids();

    // What the catalogue file says; null when the folder has no catalogue.
    struct CONTENT;

private:
    const CONTENT* get_content();

    bool m_read = false;
    std::string m_folder;
    std::shared_ptr<const CONTENT> m_content;
};
