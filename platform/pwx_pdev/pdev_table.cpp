/*
 * Turns the line tree of a table file into lookup maps and answers package and rail questions from
 * them. The constructor of PDEV_TABLE parses the file into a local tree; a short-lived reader then
 * walks it section by section and, as a friend, writes straight into the table's maps. Text parts
 * of a key are upper-cased by the same helper when stored and when looked up, and the parts must
 * stand in the same order on both sides. The lookups only read, and an unlisted key gives a
 * default instead of an error.
 */
#include "pwx_pdev/pdev_table.h"

#include "hrx_utn/utn_engine_data.h"
#include "hrx_utn/utn_tree_file.h"
#include "ksb_mem/mem_strings.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace
{
// Works on a copy, so the caller's text keeps its case. A text used in a map key must pass through
// here both when stored and when searched: a revision stored as "A1" would otherwise not be found
// under "a1".
std::string upper(std::string text)
{
    stl_toupper(text);
    return text;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}
} // namespace

// Turns the lines of a table file into the maps of a PDEV_TABLE, checking
// every line against the layout of README.md.
class PDEV_TABLE_READER
{
public:
    // Inverts the parent links of the entries into child lists, since the readers walk from the
    // top down. Entries with the parents -1, 0, 0 and 2 give m_top = {0}, m_children[0] = {1, 2}
    // and m_children[2] = {3}. The lists keep the file's order. Both references must outlive the
    // reader.
    PDEV_TABLE_READER(const UTN_TREE_FILE& file, PDEV_TABLE& table) : m_file(file), m_table(table)
    {
        const auto& entries = m_file.get_entries();
        m_children.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i].parent < 0)
                m_top.push_back(static_cast<int>(i));
            else
                m_children[static_cast<std::size_t>(entries[i].parent)].push_back(static_cast<int>(i));
        }
    }

    // Hands each top-level line to the reader of its section. Sections may come in any order or be
    // absent, which leaves their maps empty and the defaults in force. Their names must match in
    // lower case exactly, though two that differ only in case count as repeated.
    void read()
    {
        // The top lines have no parent to pass to children(), so their names are compared here.
        check_unique(m_top);
        for (int section : m_top)
        {
            const std::string& name = entry(section).name;
            no_value(section);
            if (name == "model_ids")
                read_model_ids(section);
            else if (name == "topcell_models")
                read_topcell_models(section);
            else if (name == "molecule_categories")
                read_molecule_categories(section);
            else if (name == "category_tree")
                read_category_tree(section);
            else if (name == "tt_to_max_ratios")
                read_ratios(section);
            else if (name == "mos")
                read_mos(section);
            else
                throw fault(section, "unknown section " + quoted(name) +
                                         " (model_ids, topcell_models, molecule_categories, category_tree, "
                                         "tt_to_max_ratios or mos)");
        }
    }

private:
    const UTN_TREE_FILE::ENTRY& entry(int index) const { return m_file.get_entries()[static_cast<std::size_t>(index)]; }

    // Builds the error without throwing it; the caller writes the throw, so the end of the path is
    // visible where the check stands.
    std::runtime_error fault(int index, const std::string& text) const { return m_file.error(entry(index).line, text); }

    // The children of a line, which must name different things (ignoring
    // case).
    const std::vector<int>& children(int index) const
    {
        const std::vector<int>& list = m_children[static_cast<std::size_t>(index)];
        check_unique(list);
        return list;
    }

    // Refuses two sibling lines whose names differ at most in case, such as "a1" and "A1". Both
    // would form the same upper-cased key, and the later line would silently replace the earlier
    // one in the map.
    void check_unique(const std::vector<int>& list) const
    {
        std::map<std::string, int> seen;
        for (int index : list)
        {
            // emplace leaves an existing entry as it is, so on a repeat known still points at the
            // earlier line, which the message names.
            const auto [known, inserted] = seen.emplace(upper(entry(index).name), index);
            if (!inserted)
                throw fault(index, quoted(entry(index).name) + " repeats its sibling on line " +
                                       std::to_string(entry(known->second).line));
        }
    }

    void no_value(int index) const
    {
        if (!entry(index).value.is_none())
            throw fault(index, quoted(entry(index).name) + " takes no value here");
    }

    // Looks at m_children directly, as a leaf has no names to compare. Without this check, lines
    // indented below a leaf would be passed over unread.
    void no_children(int index) const
    {
        if (!m_children[static_cast<std::size_t>(index)].empty())
            throw fault(index, quoted(entry(index).name) + " takes no lines below it");
    }

    // A line that only groups the lines below it.
    const std::vector<int>& group(int index) const
    {
        no_value(index);
        return children(index);
    }

    // A line whose name is a node type of the engine's table.
    UTN_MICRO_TNODES_ENUM node_type(int index, const char* what) const
    {
        // An unknown name gives the invalid value, which must not reach a key: several misspelt
        // names would then share one entry.
        const UTN_MICRO_TNODES_ENUM value = utn_get_utn_micro_tnodes_enum_by_string(entry(index).name.c_str());
        if (value == UTN_MICRO_TNODES_INVALID)
            throw fault(index, quoted(entry(index).name) + " is not a node type (" + what + " expected)");
        return value;
    }

    // The text value of a leaf line.
    const std::string& text_value(int index) const
    {
        no_children(index);
        const UTN_VARIANT& value = entry(index).value;
        if (value.get_kind() != UTN_VARIANT::KIND::TEXT)
            throw fault(index, quoted(entry(index).name) + " needs a text in double quotes");
        return value.get_text();
    }

    // The number of a leaf line, within [low, high].
    double number_value(int index, double low, double high) const
    {
        no_children(index);
        // Whole numbers are accepted as well as fractions, so both 1 and 1.0 will do; a quoted
        // number is a text and is refused.
        const UTN_VARIANT& value = entry(index).value;
        if (value.get_kind() != UTN_VARIANT::KIND::FLOAT && value.get_kind() != UTN_VARIANT::KIND::INT)
            throw fault(index, quoted(entry(index).name) + " needs a number");
        const double number = value.to_float();
        // Written as a negated "inside" test so that a NaN, for which both comparisons are false,
        // is refused too. Both bounds are allowed values: with 0 and 1, the number 1 passes and
        // 1.5 does not.
        if (!(number >= low && number <= high))
            throw fault(index, "the value of " + quoted(entry(index).name) + " must lie between " +
                                   std::to_string(low) + " and " + std::to_string(high));
        return number;
    }

    // die type / node kind / device revision = "model id"
    void read_model_ids(int section)
    {
        for (int die_line : group(section))
        {
            const UTN_MICRO_TNODES_ENUM die = node_type(die_line, "a die type");
            for (int kind_line : group(die_line))
            {
                const UTN_MICRO_TNODES_ENUM kind = node_type(kind_line, "a node kind");
                for (int revision_line : children(kind_line))
                {
                    const std::string& model_id = text_value(revision_line);
                    // The managers turn a model id into a node type.
                    if (!utn_exists_utn_micro_tnodes_enum_by_string(model_id.c_str()))
                        throw fault(revision_line, "the model id " + quoted(model_id) + " is not a node type");
                    // The key follows the order of MODEL_ID_KEY: die, node kind, revision. Only
                    // the revision is upper-cased; the model id is kept as the file writes it.
                    m_table.m_model_ids[{die, kind, upper(entry(revision_line).name)}] = model_id;
                }
            }
        }
    }

    // device revision / die type / topcell type / topcell, dynamic and
    // supply_map = "model name"
    void read_topcell_models(int section)
    {
        // The revision is the outermost level here, while the model ids have it innermost, and the
        // key of this map begins with it accordingly.
        for (int revision_line : group(section))
        {
            const std::string revision = upper(entry(revision_line).name);
            for (int die_line : group(revision_line))
            {
                const UTN_MICRO_TNODES_ENUM die = node_type(die_line, "a die type");
                for (int topcell_line : group(die_line))
                {
                    const UTN_MICRO_TNODES_ENUM topcell = node_type(topcell_line, "a topcell type");
                    // Starts with three empty names, so a kind without a line stays empty, which
                    // means no such model.
                    PDEV_TOPCELL_MODELS models;
                    for (int model_line : group(topcell_line))
                    {
                        const std::string& kind = entry(model_line).name;
                        // Read before the kind is looked at, so a line with a missing or unquoted
                        // name is refused for that first, even if its kind is unknown as well.
                        const std::string& name = text_value(model_line);
                        // Model names become parts of file names.
                        if (!utn_is_plain_file_name(name))
                            throw fault(model_line, "the model name " + quoted(name) +
                                                        " is not a plain file name (letters, digits, \"_\", "
                                                        "\"-\" and \".\", not beginning with \".\")");
                        if (kind == "topcell")
                            models.topcell_model = name;
                        else if (kind == "dynamic")
                            models.dynamic_model = name;
                        else if (kind == "supply_map")
                            models.supply_model = name;
                        else
                            throw fault(model_line,
                                        "unknown model kind " + quoted(kind) + " (topcell, dynamic or supply_map)");
                    }
                    // Stored once all lines of the topcell were accepted. A topcell line with
                    // nothing below it stores three empty names, the same answer as for an
                    // unlisted one.
                    m_table.m_topcell_models[{revision, die, topcell}] = models;
                }
            }
        }
    }

    // die type / device revision / molecule type = "category"
    void read_molecule_categories(int section)
    {
        for (int die_line : group(section))
        {
            const UTN_MICRO_TNODES_ENUM die = node_type(die_line, "a die type");
            for (int revision_line : group(die_line))
            {
                const std::string revision = upper(entry(revision_line).name);
                for (int molecule_line : children(revision_line))
                {
                    const UTN_MICRO_TNODES_ENUM molecule = node_type(molecule_line, "a molecule type");
                    const std::string& name = text_value(molecule_line);
                    const PE_HIER_CATEGORY_ENUM category = pe_get_pe_hier_category_enum_by_string(name.c_str());
                    if (category == PE_HIER_CATEGORY_INVALID)
                        throw fault(molecule_line, quoted(name) + " is not a power category");
                    // An entry marks the molecule as listed whatever its category is, so one
                    // listed under PE_HIER_CATEGORY_OTHER still differs from one that is absent.
                    m_table.m_molecule_categories[{die, revision, molecule}] = category;
                }
            }
        }
    }

    // A category line and the lines of its child categories below it; a
    // category stands at one place of the tree only.
    PE_HIER_CATEGORY_ENUM read_category(int index)
    {
        // Reads a category and, by recursion, all that stands below it, and returns the category
        // for the parent's list. For A with the children B and C, and D below B, the calls run A,
        // B, D, C; the child list of B is stored first, then that of A.
        no_value(index);
        const PE_HIER_CATEGORY_ENUM category = pe_get_pe_hier_category_enum_by_string(entry(index).name.c_str());
        if (category == PE_HIER_CATEGORY_INVALID)
            throw fault(index, quoted(entry(index).name) + " is not a power category");
        // Entered before the children are read, so a category that reappears below itself is
        // caught as well. As each category has one place, following the child lists from the top
        // can neither loop nor reach a category twice.
        const auto [known, inserted] = m_category_lines.emplace(category, index);
        if (!inserted)
            throw fault(index, "the category " + quoted(entry(index).name) + " stands in the tree on line " +
                                   std::to_string(entry(known->second).line) + " already");
        std::vector<PE_HIER_CATEGORY_ENUM> child_categories;
        for (int child : children(index))
            child_categories.push_back(read_category(child));
        // A category without children gets no entry; get_child_categories() answers it with the
        // empty list.
        if (!child_categories.empty())
            m_table.m_child_categories[category] = child_categories;
        return category;
    }

    void read_category_tree(int section)
    {
        // Top-level categories are appended in file order, each after its whole subtree was read.
        for (int line : group(section))
            m_table.m_top_level_categories.push_back(read_category(line));
    }

    // power model / die type / package ball / speed grade = ratio
    void read_ratios(int section)
    {
        for (int model_line : group(section))
        {
            const std::string power_model = upper(entry(model_line).name);
            for (int die_line : group(model_line))
            {
                const UTN_MICRO_TNODES_ENUM die = node_type(die_line, "a die type");
                for (int ball_line : group(die_line))
                {
                    const UTN_MICRO_TNODES_ENUM ball = node_type(ball_line, "a package ball");
                    for (int grade_line : children(ball_line))
                    {
                        // Any finite ratio is stored; the callers refuse the
                        // ones they cannot use.
                        const double ratio = number_value(grade_line, -std::numeric_limits<float>::max(),
                                                          std::numeric_limits<float>::max());
                        // The limits given to number_value() are those of float, so this narrowing
                        // cannot overflow; an infinity or a NaN has been refused there. Negative
                        // ratios and zero do pass.
                        m_table.m_tt_to_max_ratios[{power_model, die, ball, upper(entry(grade_line).name)}] =
                            static_cast<float>(ratio);
                    }
                }
            }
        }
    }

    // savings_multiplier = number, available_parts / part, sigmas / ball =
    // number
    void read_mos(int section)
    {
        for (int line : group(section))
        {
            const std::string& name = entry(line).name;
            if (name == "savings_multiplier")
            {
                // Without this line in the file the member keeps its default of 1.
                m_table.m_savings_multiplier = number_value(line, 0.0, 1.0);
            }
            else if (name == "available_parts")
            {
                for (int part_line : group(line))
                {
                    // A part is listed by its name alone. A value or lines below it would have no
                    // meaning here and are refused.
                    no_value(part_line);
                    no_children(part_line);
                    m_table.m_mos_parts.insert(upper(entry(part_line).name));
                }
            }
            else if (name == "sigmas")
            {
                // A listed sigma of 0 is stored and stays distinct from an unlisted ball, which
                // get_sigma() answers with the default.
                for (int ball_line : group(line))
                    m_table.m_sigmas[node_type(ball_line, "a package ball")] = number_value(ball_line, 0.0, 1.0);
            }
            else
            {
                throw fault(line,
                            "unknown MOS entry " + quoted(name) + " (savings_multiplier, available_parts or sigmas)");
            }
        }
    }

    const UTN_TREE_FILE& m_file;
    PDEV_TABLE& m_table;
    // Indexes into the file's entries, not copies of them; the entry list must stay unchanged
    // while the reader works.
    std::vector<int> m_top;
    std::vector<std::vector<int>> m_children;
    // The entry index at which each category was met, kept to find a second place and to name the
    // first one in the message.
    std::map<PE_HIER_CATEGORY_ENUM, int> m_category_lines;
};

// A fault thrown while reading leaves the constructor, so no half-filled table ever comes into
// being.
PDEV_TABLE::PDEV_TABLE(const std::string& path) : m_path(path)
{
    // The parsed tree lives only until the constructor ends; the maps must therefore hold their
    // own texts and no references into it.
    const UTN_TREE_FILE file(path);
    PDEV_TABLE_READER(file, *this).read();
}

// The reference points into the map or to a static empty text. It stays usable after the call, in
// the first case as long as the table itself lives.
const std::string& PDEV_TABLE::get_model_id(UTN_MICRO_TNODES_ENUM die_type,
                                            UTN_MICRO_TNODES_ENUM node_kind,
                                            const std::string& revision) const
{
    static const std::string s_none;
    const auto found = m_model_ids.find({die_type, node_kind, upper(revision)});
    return found == m_model_ids.end() ? s_none : found->second;
}

// Returns a copy, so the result does not depend on the table's lifetime. The key order is
// revision, die, topcell, unlike the die-first order of the model ids.
PDEV_TOPCELL_MODELS PDEV_TABLE::get_topcell_models(const std::string& revision,
                                                   UTN_MICRO_TNODES_ENUM die_type,
                                                   UTN_MICRO_TNODES_ENUM topcell_type) const
{
    const auto found = m_topcell_models.find({upper(revision), die_type, topcell_type});
    return found == m_topcell_models.end() ? PDEV_TOPCELL_MODELS() : found->second;
}

// Sets listed only when an entry was found; the default result carries PE_HIER_CATEGORY_OTHER with
// listed = false.
PDEV_PE_CATEGORY PDEV_TABLE::get_molecule_category(UTN_MICRO_TNODES_ENUM die_type,
                                                   const std::string& revision,
                                                   UTN_MICRO_TNODES_ENUM molecule_type) const
{
    const auto found = m_molecule_categories.find({die_type, upper(revision), molecule_type});
    if (found == m_molecule_categories.end())
        return PDEV_PE_CATEGORY();
    return PDEV_PE_CATEGORY{found->second, true};
}

// Gives the same empty list for a category without children and for one the tree does not have, so
// a caller can walk the tree without testing first.
const std::vector<PE_HIER_CATEGORY_ENUM>& PDEV_TABLE::get_child_categories(PE_HIER_CATEGORY_ENUM category) const
{
    static const std::vector<PE_HIER_CATEGORY_ENUM> s_none;
    const auto found = m_child_categories.find(category);
    return found == m_child_categories.end() ? s_none : found->second;
}

// A listed ratio is returned as stored and may be 0 or negative, so a caller that divides by it or
// needs a positive one has to check it.
float PDEV_TABLE::get_tt_to_max_ratio(const std::string& power_model,
                                      UTN_MICRO_TNODES_ENUM die_type,
                                      UTN_MICRO_TNODES_ENUM package_ball,
                                      const std::string& speed_grade) const
{
    const auto found = m_tt_to_max_ratios.find({upper(power_model), die_type, package_ball, upper(speed_grade)});
    return found == m_tt_to_max_ratios.end() ? s_default_tt_to_max_ratio : found->second;
}

bool PDEV_TABLE::is_mos_part(const std::string& part_number) const
{
    return m_mos_parts.count(upper(part_number)) != 0;
}

// Looks the ball up with find(), as indexing the map would add a 0 for an unlisted ball where the
// default is wanted.
double PDEV_TABLE::get_sigma(UTN_MICRO_TNODES_ENUM package_ball) const
{
    const auto found = m_sigmas.find(package_ball);
    return found == m_sigmas.end() ? s_default_sigma : found->second;
}
