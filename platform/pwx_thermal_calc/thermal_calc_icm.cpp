/*
 * Reads thermal models and their catalogue from tree files and works out how a heat source's area
 * spreads over a die's grid of cells. Both readers first index the entries by parent, then check
 * names, values and sections, so a malformed file stops with an error at the line concerned. A
 * part is looked up in the catalogue to get a model id, the id is loaded into a model, and the
 * model then answers for its dice. The catalogue object keeps what it read and compares folders at
 * each question. For the coverage, both boxes are turned into the die's own frame, each axis is
 * shared out by itself, and the two sets of shares are multiplied.
 */
#include "pwx_thermal_calc/thermal_calc_icm.h"

#include "hrx_utn/utn_engine_data.h"
#include "hrx_utn/utn_tree_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <optional>
#include <stdexcept>

// The catalogue: the model ids in file order, and the model id of each
// part number.
struct THERMAL_CALC_CATALOGUE::CONTENT
{
    std::vector<std::string> models;
    // Serves exact lookups by part number, so its order does not matter, unlike that of the
    // records below, where the first match wins.
    std::unordered_map<std::string, std::string> model_of_part;
    // Talvex 10 part records (fields of the key, model id), in file order.
    std::vector<std::pair<std::vector<std::string>, std::string>> kz_parts;
};

namespace
{
// A grid finer than this per side is a data mistake, not a model.
constexpr int s_max_grid_side = 256;

// Built anew at every call, so a change of the engine data folder shows at once; the catalogue's
// cache relies on that when it compares folders.
std::string thermal_folder()
{
    return (std::filesystem::path(utn_get_engine_data_folder()) / "thermal").string();
}

std::string in_quotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// The children of every entry of a tree file, by index; the top-level
// entries under -1 (index 0 of the result).
std::vector<std::vector<int>> children_of(const UTN_TREE_FILE& file)
{
    // A parent of -1 marks a top-level entry, so each parent is shifted up by one: the children of
    // entry 4 stand at index 5 and the top level at index 0. Going through the entries in order
    // keeps siblings in that order too, which the "first record wins" rule of the catalogue
    // depends on.
    const auto& entries = file.get_entries();
    std::vector<std::vector<int>> children(entries.size() + 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
        children[static_cast<std::size_t>(entries[i].parent + 1)].push_back(static_cast<int>(i));
    return children;
}

// Checks that the entries under one parent have different names.
void check_unique(const UTN_TREE_FILE& file, const std::vector<int>& siblings)
{
    const auto& entries = file.get_entries();
    std::unordered_map<std::string, int> seen;
    for (int index : siblings)
    {
        const auto& entry = entries[static_cast<std::size_t>(index)];
        // The emplace leaves an earlier entry in place, so on a repeat "at" still points to the
        // first line of that name and the message can give both lines.
        const auto [at, added] = seen.emplace(entry.name, entry.line);
        if (!added)
            throw file.error(entry.line,
                             in_quotes(entry.name) + " repeats its sibling on line " + std::to_string(at->second));
    }
}

// A key line: a value and nothing below it.
void check_leaf(const UTN_TREE_FILE& file, const std::vector<std::vector<int>>& children, int index)
{
    // Callers run this before they look at the kind of the value, so a missing value is reported
    // as such and not as a wrong type.
    const auto& entry = file.get_entries()[static_cast<std::size_t>(index)];
    if (entry.value.is_none())
        throw file.error(entry.line, in_quotes(entry.name) + " needs a value (\"" + entry.name + " = ...\")");
    if (!children[static_cast<std::size_t>(index + 1)].empty())
        throw file.error(entry.line, in_quotes(entry.name) + " holds a value and no lines below it");
}

// A section line: lines below it and no value.
void check_section(const UTN_TREE_FILE& file, int index)
{
    const auto& entry = file.get_entries()[static_cast<std::size_t>(index)];
    if (!entry.value.is_none())
        throw file.error(entry.line, in_quotes(entry.name) + " is a section and holds no value");
}

double read_number(const UTN_TREE_FILE& file, const UTN_TREE_FILE::ENTRY& entry)
{
    // Text is refused here; other kinds go through the conversion to float below, so a whole
    // number such as 2 serves as well as 0.2.
    if (entry.value.get_kind() == UTN_VARIANT::KIND::TEXT)
        throw file.error(entry.line, in_quotes(entry.name) + " must be a number");
    // The tree keeps numbers as floats; the shortest decimal text of the
    // float read back as a double gives the number as the file writes it
    // (0.2, not 0.200000003).
    char text[32];
    // to_chars writes no terminating zero, so the end it returns must bound the reading below; the
    // rest of the buffer is uninitialised. The shortest text of a float fits easily in 32
    // characters.
    const auto written = std::to_chars(std::begin(text), std::end(text), entry.value.to_float());
    double value = 0.0;
    std::from_chars(std::begin(text), written.ptr, value);
    return value;
}

// Reads one parameter line of a die or of the defaults into the die; the
// grid only where it is allowed.
void read_parameter(const UTN_TREE_FILE& file,
                    const UTN_TREE_FILE::ENTRY& entry,
                    THERMAL_CALC_ICM::DIE& die,
                    bool grid_allowed)
{
    const std::string& key = entry.name;
    // The grid keys are handled apart because they are whole numbers with their own range, while
    // the other parameters share the path through a pointer to a double.
    if (key == "grid_x" || key == "grid_y")
    {
        if (!grid_allowed)
            throw file.error(entry.line, "the defaults hold no grid: a die the model does not name has 1 x 1 cells");
        // The kind is tested first, so get_int is asked of whole numbers only. The lower bound of
        // 1 matters to the coverage code, which divides by the number of cells and clamps to cell
        // n - 1.
        if (entry.value.get_kind() != UTN_VARIANT::KIND::INT || entry.value.get_int() < 1 ||
            entry.value.get_int() > s_max_grid_side)
            throw file.error(entry.line, in_quotes(key) + " must be a whole number of cells from 1 to " +
                                             std::to_string(s_max_grid_side));
        (key == "grid_x" ? die.grid_x : die.grid_y) = entry.value.get_int();
        return;
    }

    // The pointer puts off the writing until the range is checked, so a value that is refused
    // leaves the die as it was.
    double* target = nullptr;
    if (key == "psi_jc")
        target = &die.psi_jc;
    else if (key == "spreading")
        target = &die.spreading;
    else if (key == "tsd_resistance")
        target = &die.tsd_resistance;
    else if (key == "margin")
        target = &die.margin;
    else
        throw file.error(entry.line, "unknown parameter " + in_quotes(key) +
                                         " (psi_jc, spreading, tsd_resistance, margin" +
                                         (grid_allowed ? ", grid_x, grid_y)" : ")"));

    const double value = read_number(file, entry);
    if (key == "margin")
    {
        // The margin is a fraction, not a percentage: 0.25 is accepted and 25 is refused.
        if (value < 0.0 || value > 1.0)
            throw file.error(entry.line, "\"margin\" must lie from 0 to 1");
    }
    else if (value < 0.0)
        throw file.error(entry.line, in_quotes(key) + " is a thermal resistance and must not be negative");
    *target = value;
}

// The lines below a section of the catalogue, each "name = "text""; a
// line without a text value throws the fault at its line.
std::vector<const UTN_TREE_FILE::ENTRY*> text_lines(const UTN_TREE_FILE& file,
                                                    const std::vector<std::vector<int>>& children,
                                                    int section,
                                                    const char* fault)
{
    // The pointers handed back point into the file's own entries, so the file must outlive them;
    // read_catalogue copies the texts it keeps before its file goes away.
    const auto& indexes = children[static_cast<std::size_t>(section + 1)];
    check_unique(file, indexes);
    std::vector<const UTN_TREE_FILE::ENTRY*> lines;
    for (int index : indexes)
    {
        const auto& line = file.get_entries()[static_cast<std::size_t>(index)];
        check_leaf(file, children, index);
        if (line.value.get_kind() != UTN_VARIANT::KIND::TEXT)
            throw file.error(line.line, fault);
        lines.push_back(&line);
    }
    return lines;
}

// A short name for the helpers below. CONTENT is public in its class so that this namespace can
// name it, and it must be defined above because std::optional needs the complete type.
typedef THERMAL_CALC_CATALOGUE::CONTENT CATALOGUE;

// The five fields of a Talvex 10 part record's key
// "<base device>/<variant>/<grade code>/<pin count>/<HBM code>"; none when
// the key has another number of fields.
std::optional<std::vector<std::string>> kz_record_fields(const std::string& key)
{
    std::vector<std::string> fields(1);
    for (char c : key)
    {
        if (c == '/')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (fields.size() != 5)
        return std::nullopt;
    return fields;
}

// Whether a record's field matches a part's: "*" matches anything, "-" the
// empty text, any other text itself (case counts).
bool kz_field_matches(const std::string& pattern, const std::string& value)
{
    // The stars and dashes count only as a whole field: "9*" matches just the text "9*". A value
    // that is itself "-" can be met only by "*", since the pattern "-" asks for the empty text.
    return pattern == "*" || (pattern == "-" ? value.empty() : pattern == value);
}

// No catalogue file is an ordinary answer, given as none, and differs from a file without entries,
// which gives an empty catalogue. Faults within a file throw.
std::optional<CATALOGUE> read_catalogue(const std::string& folder)
{
    const std::string path = utn_find_tree_file(folder, "catalogue");
    if (path.empty())
        return std::nullopt;

    const UTN_TREE_FILE file(path);
    const auto children = children_of(file);
    check_unique(file, children[0]);

    // The sections are found first and read afterwards, so the file may hold them in any order
    // while the parts can still be checked against the models. A section left at -1 is absent and
    // is simply passed over.
    int models = -1;
    int parts = -1;
    int kz_parts = -1;
    for (int index : children[0])
    {
        const auto& entry = file.get_entries()[static_cast<std::size_t>(index)];
        check_section(file, index);
        if (entry.name == "models")
            models = index;
        else if (entry.name == "parts")
            parts = index;
        else if (entry.name == "kz_parts")
            kz_parts = index;
        else
            throw file.error(entry.line, "unknown section " + in_quotes(entry.name) + " (models, parts, kz_parts)");
    }

    CATALOGUE catalogue;
    if (models >= 0)
    {
        for (const auto* line :
             text_lines(file, children, models, "a model's value is its description, a text in double quotes"))
        {
            // The id later becomes the file name that load looks for in the models folder, and
            // load applies the same test. The description is required but not kept.
            if (!utn_is_plain_file_name(line->name))
                throw file.error(line->line, "the model id " + in_quotes(line->name) +
                                                 " must be a plain file name (letters, digits, \"_\", \"-\", \".\")");
            catalogue.models.push_back(line->name);
        }
    }
    if (parts >= 0)
    {
        for (const auto* line :
             text_lines(file, children, parts, "a part's value is its model id, a text in double quotes"))
        {
            const std::string& model = line->value.get_text();
            // A part that names an unlisted model stops the whole read. Without a "models" section
            // the list is empty, so any line under "parts" fails here.
            if (std::find(catalogue.models.begin(), catalogue.models.end(), model) == catalogue.models.end())
                throw file.error(line->line, "the part " + in_quotes(line->name) + " names the model " +
                                                 in_quotes(model) + ", which the section \"models\" does not list");
            // The names were checked for repeats in text_lines, so this emplace cannot silently
            // drop a second entry.
            catalogue.model_of_part.emplace(line->name, model);
        }
    }
    if (kz_parts >= 0)
    {
        for (const auto* line :
             text_lines(file, children, kz_parts, "a part record's value is its model id, a text in double quotes"))
        {
            const std::string& model = line->value.get_text();
            const std::optional<std::vector<std::string>> fields = kz_record_fields(line->name);
            if (!fields)
                throw file.error(line->line, "the part record " + in_quotes(line->name) +
                                                 " needs five fields: base device/variant/grade code/pin "
                                                 "count/HBM code");
            if (std::find(catalogue.models.begin(), catalogue.models.end(), model) == catalogue.models.end())
                throw file.error(line->line, "the part record " + in_quotes(line->name) + " names the model " +
                                                 in_quotes(model) + ", which the section \"models\" does not list");
            // Appended in file order, which decides between records that match the same part: a
            // record with "*" fields hides a more exact one that stands below it.
            catalogue.kz_parts.emplace_back(*fields, model);
        }
    }
    return catalogue;
}

// Needed beside the order checks on a box, because a comparison with NaN is false and "left >
// right" would let such a box through.
bool is_finite(const THERMAL_CALC_ICM::BOX& box)
{
    return std::isfinite(box.left) && std::isfinite(box.bottom) && std::isfinite(box.right) && std::isfinite(box.top);
}

// A point of the package's frame in the die's own frame: the inverse of the
// die's orientation. 'E' turns a quarter clockwise, (x, y) -> (y, -x), and
// 'W' back; 'S' is a half turn; '+' and '-' transpose; 'X' and 'Y' mirror.
std::pair<double, double> to_die_frame(char orientation, double x, double y)
{
    switch (orientation)
    {
    case 'N':
        return {x, y};
    // Worked back: the die's own point (1, 2) stands at (2, -1) once turned by 'E', and x = 2, y =
    // -1 gives (1, 2) again.
    case 'E':
        return {-y, x};
    case 'W':
        return {y, -x};
    // The half turn, the transposes and the mirrors are each their own inverse, so the same
    // formula serves in both directions; only 'E' and 'W' have to swap.
    case 'S':
        return {-x, -y};
    case '+':
        return {y, x};
    case '-':
        return {-y, -x};
    case 'X':
        return {x, -y};
    case 'Y':
        return {-x, y};
    default:
        throw std::invalid_argument(std::string("unknown die orientation '") + orientation +
                                    "' (one of N, E, S, W, +, -, X, Y)");
    }
}

// Turning two opposite corners can exchange left with right or bottom with top, so they are sorted
// again: with 'E' the box (0, 0) to (4, 2) gives the corners (0, 0) and (-2, 4), hence left -2,
// right 0, bottom 0, top 4. The result keeps the default orientation 'N', as it is already in the
// die's frame.
THERMAL_CALC_ICM::BOX to_die_frame(char orientation, const THERMAL_CALC_ICM::BOX& box)
{
    const auto [x1, y1] = to_die_frame(orientation, box.left, box.bottom);
    const auto [x2, y2] = to_die_frame(orientation, box.right, box.top);
    THERMAL_CALC_ICM::BOX turned;
    turned.left = std::min(x1, x2);
    turned.right = std::max(x1, x2);
    turned.bottom = std::min(y1, y2);
    turned.top = std::max(y1, y2);
    return turned;
}

// The cell of n across [low, high] that holds a coordinate; a coordinate on
// a boundary belongs to the cell above it, the high end to the last cell.
int cell_of(double low, double high, int n, double at)
{
    // An axis of no length has a single place to be, and this return avoids dividing by zero
    // below.
    if (!(high > low))
        return 0;
    // With four cells over [0, 4], the coordinate 1 falls in cell 1, while 4 gives 4 and is
    // clamped to cell 3.
    const int cell = static_cast<int>(std::floor((at - low) / (high - low) * n));
    return std::clamp(cell, 0, n - 1);
}

// The shares of [from, to] (clipped to [low, high]) in each of n cells.
std::vector<double> axis_shares(double low, double high, int n, double from, double to)
{
    std::vector<double> shares(static_cast<std::size_t>(n), 0.0);
    // The clipped length is not measured against the full one: the overlaps are divided by their
    // own sum, so a part beyond the edge is spread over the cells that are touched. Four cells
    // over [0, 4] with [0.5, 2] overlap by 0.5 and 1, which gives 1/3 and 2/3; [-1, 1] gives the
    // first cell all of it.
    const double a = std::max(from, low);
    const double b = std::min(to, high);
    const double width = (high - low) / n;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double cell_low = low + i * width;
        // The last cell ends at the high end itself, so that rounding in the width cannot leave a
        // sliver beyond it.
        const double cell_high = i + 1 == n ? high : low + (i + 1) * width;
        const double overlap = std::min(b, cell_high) - std::max(a, cell_low);
        if (overlap > 0.0)
        {
            shares[static_cast<std::size_t>(i)] = overlap;
            sum += overlap;
        }
    }
    for (double& share : shares)
        share /= sum;
    return shares;
}
} // namespace

THERMAL_CALC_ICM THERMAL_CALC_ICM::load(const std::string& id)
{
    const std::string folder = (std::filesystem::path(thermal_folder()) / "models").string();
    // Checked before the id is used to search the folder, so an id with a path in it is turned
    // away and not followed.
    if (!utn_is_plain_file_name(id))
        throw std::runtime_error("the thermal model id " + in_quotes(id) +
                                 " is not a plain file name (letters, digits, \"_\", \"-\", \".\")");
    const std::string path = utn_find_tree_file(folder, id);
    if (path.empty())
        throw std::runtime_error("no thermal model " + in_quotes(id) + " in " + folder);
    return read(path, id);
}

THERMAL_CALC_ICM THERMAL_CALC_ICM::read(const std::string& path, const std::string& id)
{
    // An empty id is how is_loaded recognises the absence of a model, so a model that was read
    // must have one.
    if (id.empty())
        throw std::invalid_argument("a thermal model needs an id");
    const UTN_TREE_FILE file(path);
    const auto& entries = file.get_entries();
    const auto children = children_of(file);
    check_unique(file, children[0]);

    THERMAL_CALC_ICM model;
    model.m_id = id;
    bool has_defaults = false;
    // The first pass over the sections reads the defaults and checks the names. The dice wait for
    // a second pass because each starts as a copy of the complete defaults, which may stand below
    // them in the file.
    for (int index : children[0])
    {
        const auto& section = entries[static_cast<std::size_t>(index)];
        check_section(file, index);
        const auto& lines = children[static_cast<std::size_t>(index + 1)];
        check_unique(file, lines);
        if (section.name == "defaults")
        {
            has_defaults = true;
            for (int line : lines)
            {
                check_leaf(file, children, line);
                read_parameter(file, entries[static_cast<std::size_t>(line)], model.m_defaults, false);
            }
            // All four must be given, as a die that leaves one out, or that the model does not
            // name, takes it from here; a silent zero would look like a real resistance.
            for (const char* key : {"psi_jc", "spreading", "tsd_resistance", "margin"})
            {
                const bool given = std::any_of(lines.begin(), lines.end(), [&](int line) {
                    return entries[static_cast<std::size_t>(line)].name == key;
                });
                if (!given)
                    throw file.error(section.line, "the defaults lack " + in_quotes(key));
            }
        }
        else if (section.name != "dice")
            throw file.error(section.line, "unknown section " + in_quotes(section.name) + " (defaults, dice)");
    }
    if (!has_defaults)
        throw file.error(0, "the section \"defaults\" is missing");

    // The dice take the defaults first, then their own lines.
    for (int index : children[0])
    {
        if (entries[static_cast<std::size_t>(index)].name != "dice")
            continue;
        for (int die_index : children[static_cast<std::size_t>(index + 1)])
        {
            const auto& die_line = entries[static_cast<std::size_t>(die_index)];
            check_section(file, die_index);
            const auto& lines = children[static_cast<std::size_t>(die_index + 1)];
            check_unique(file, lines);
            // The copy brings a 1 x 1 grid with it, since the defaults may not set one, so a die
            // without grid lines has a single cell.
            DIE die = model.m_defaults;
            for (int line : lines)
            {
                check_leaf(file, children, line);
                read_parameter(file, entries[static_cast<std::size_t>(line)], die, true);
            }
            model.m_dice.emplace(PE_GLOBAL_HEAT_SOURCE(die_line.name), die);
        }
    }
    return model;
}

std::string THERMAL_CALC_ICM::get_icm_id_for_znum(const std::string& part_number)
{
    // The temporary catalogue reads the file anew for this one question, so code that asks about
    // many parts does better to keep a THERMAL_CALC_CATALOGUE. The answer is returned by value and
    // outlives the temporary.
    return THERMAL_CALC_CATALOGUE().get_icm_id_for_znum(part_number);
}

std::string THERMAL_CALC_ICM::get_icm_id_for_kz_part(const KZ_PART_ID& part)
{
    return THERMAL_CALC_CATALOGUE().get_icm_id_for_kz_part(part);
}

std::vector<std::string> THERMAL_CALC_ICM::get_catalogue_model_ids()
{
    return THERMAL_CALC_CATALOGUE().get_catalogue_model_ids();
}

const THERMAL_CALC_CATALOGUE::CONTENT* THERMAL_CALC_CATALOGUE::get_content()
{
    std::string folder = thermal_folder();
    // The flag and the pointer say different things: m_read with a null m_content means the folder
    // was searched and has no catalogue, so the search is not repeated at every question. The
    // pointer returned belongs to this object and holds until a later question reads again.
    if (!m_read || folder != m_folder)
    {
        // Forgotten first, so that a failed read leaves nothing behind.
        m_read = false;
        m_content.reset();
        std::optional<CATALOGUE> catalogue = read_catalogue(folder);
        // The content is made here, where CONTENT is complete; a shared_ptr remembers how to
        // delete it, which lets the header merely declare the type. Copies of the catalogue object
        // share the same unchanging content.
        if (catalogue)
            m_content = std::make_shared<const CATALOGUE>(std::move(*catalogue));
        // Set last, after everything that can throw on a bad file, so the next question after a
        // failure tries the read again.
        m_folder = std::move(folder);
        m_read = true;
    }
    return m_content.get();
}

std::string THERMAL_CALC_CATALOGUE::get_icm_id_for_znum(const std::string& part_number)
{
    const CATALOGUE* catalogue = get_content();
    // A missing catalogue and an unknown part both give the empty id, so callers cannot tell the
    // two apart.
    if (catalogue == nullptr)
        return std::string();
    const auto found = catalogue->model_of_part.find(part_number);
    return found == catalogue->model_of_part.end() ? std::string() : found->second;
}

std::string THERMAL_CALC_CATALOGUE::get_icm_id_for_kz_part(const THERMAL_CALC_ICM::KZ_PART_ID& part)
{
    const CATALOGUE* catalogue = get_content();
    if (catalogue == nullptr)
        return std::string();
    // The order must be that of the fields in a record's key, because they are compared by
    // position. The pin count is compared as decimal text, so a record must write 900 and not
    // 0900.
    const std::vector<std::string> values = {part.base_device, part.variant, part.xcvr_grade_code,
                                             std::to_string(part.pin_count), part.hbm_code};
    for (const auto& [fields, model] : catalogue->kz_parts)
    {
        bool matches = true;
        // Every stored record has exactly five fields, as read_catalogue refuses others, so the
        // index is good for both lists. The loop ends at the first field that differs.
        for (std::size_t i = 0; i < values.size() && matches; ++i)
            matches = kz_field_matches(fields[i], values[i]);
        if (matches)
            return model;
    }
    return std::string();
}

std::vector<std::string> THERMAL_CALC_CATALOGUE::get_catalogue_model_ids()
{
    const CATALOGUE* catalogue = get_content();
    return catalogue != nullptr ? catalogue->models : std::vector<std::string>();
}

// The reference points into the model, so it must not be kept beyond the model's life.
const THERMAL_CALC_ICM::DIE& THERMAL_CALC_ICM::get_die(const PE_GLOBAL_HEAT_SOURCE& global) const
{
    const auto found = m_dice.find(global);
    return found == m_dice.end() ? m_defaults : found->second;
}

void THERMAL_CALC_ICM::get_hs_coverage(const PE_GLOBAL_HEAT_SOURCE& global,
                                       const BOX& element_box,
                                       const BOX& die_box,
                                       COVERAGE& coverage) const
{
    // Cleared before the checks, so an invalid argument leaves the caller with an empty list and
    // not with the cells of an earlier call.
    coverage.clear();
    if (!is_finite(element_box) || !is_finite(die_box) || element_box.left > element_box.right ||
        element_box.bottom > element_box.top || die_box.left > die_box.right || die_box.bottom > die_box.top)
        throw std::invalid_argument("the coverage of " + in_quotes(global.str()) +
                                    " needs finite boxes with left <= right and bottom <= top");

    const DIE& die = get_die(global);
    // Both boxes turn about the package's origin, by the die's orientation; that of the element
    // box is not used. The die may land at other coordinates, but the element moves with it, and
    // only their relative position counts below.
    const BOX chip = to_die_frame(die_box.orientation, die_box);
    const BOX element = to_die_frame(die_box.orientation, element_box);

    std::vector<double> shares_x;
    std::vector<double> shares_y;
    // A line or a point has no area to divide, and its overlaps could add up to zero, so such a
    // box goes by its centre instead. A box with height but no width is also treated this way and
    // falls into one cell.
    const double area = (element.right - element.left) * (element.top - element.bottom);
    if (area > 0.0)
    {
        // Boxes that merely touch share no area and count as outside, hence the comparisons with
        // equality. The centre of a flat box may lie on the die's edge, so the test further down
        // is strict.
        if (element.left >= chip.right || element.right <= chip.left || element.bottom >= chip.top ||
            element.top <= chip.bottom)
            throw std::invalid_argument("an element box lies outside the die box of " + in_quotes(global.str()));
        shares_x = axis_shares(chip.left, chip.right, die.grid_x, element.left, element.right);
        shares_y = axis_shares(chip.bottom, chip.top, die.grid_y, element.bottom, element.top);
    }
    else
    {
        const double x = 0.5 * (element.left + element.right);
        const double y = 0.5 * (element.bottom + element.top);
        if (x < chip.left || x > chip.right || y < chip.bottom || y > chip.top)
            throw std::invalid_argument("an element box lies outside the die box of " + in_quotes(global.str()));
        shares_x.assign(static_cast<std::size_t>(die.grid_x), 0.0);
        shares_y.assign(static_cast<std::size_t>(die.grid_y), 0.0);
        shares_x[static_cast<std::size_t>(cell_of(chip.left, chip.right, die.grid_x, x))] = 1.0;
        shares_y[static_cast<std::size_t>(cell_of(chip.bottom, chip.top, die.grid_y, y))] = 1.0;
    }

    // Power is taken as even over the element, so a cell's part of a rectangle is the product of
    // its two axis shares. Shares of 1/4 and 3/4 across and 1/2 and 1/2 up give 1/8, 1/8, 3/8 and
    // 3/8, which again sum to 1.
    for (int x = 0; x < die.grid_x; ++x)
    {
        for (int y = 0; y < die.grid_y; ++y)
        {
            const double share = shares_x[static_cast<std::size_t>(x)] * shares_y[static_cast<std::size_t>(y)];
            if (share > 0.0)
                coverage.emplace_back(XY{x, y}, share);
        }
    }
}

void THERMAL_CALC_ICM::get_uniform_hs_coverage(const PE_GLOBAL_HEAT_SOURCE& global, COVERAGE& coverage) const
{
    coverage.clear();
    const DIE& die = get_die(global);
    // A grid of 4 x 2 cells gives eight entries of 0.125; a die the model does not name gives the
    // one cell (0, 0) with share 1.
    const double share = 1.0 / (static_cast<double>(die.grid_x) * die.grid_y);
    for (int x = 0; x < die.grid_x; ++x)
    {
        for (int y = 0; y < die.grid_y; ++y)
            coverage.emplace_back(XY{x, y}, share);
    }
}
