/*
 * Turns groups of elements into CSV rows of summed power. print first collects LINE records, one
 * per container or one per key when aggregating, with add scaling the per-instance watts by the
 * instance count; only then does it format the rows. print_to_file renders through print into
 * memory before it opens the target, so a failure while formatting leaves an earlier file
 * untouched.
 */
#include "pwx_pe/pe_pe2_dump_printer.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace
{
// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
    {
        // An inner quote is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The summed powers of one line, for all its instances.
struct LINE
{
    UTN_MICRO_TNODES_ENUM die_type = UTN_MICRO_TNODES_INVALID;
    UTN_MICRO_TNODES_ENUM topcell_type = UTN_MICRO_TNODES_INVALID;
    UTN_MICRO_TNODES_ENUM molecule_type = UTN_MICRO_TNODES_INVALID;
    std::string instance_path;
    unsigned long long instances = 0;
    // These flags keep a power that was never given, printed blank, apart from one that sums to 0.
    // One container with the power is enough to set them.
    bool static_power_set = false;
    bool dynamic_power_set = false;
    std::map<UTN_MICRO_TNODES_ENUM, double> static_power;
    std::map<UTN_MICRO_TNODES_ENUM, double> dynamic_power;
};

// Maps whose flag is unset are ignored even if filled, yet the container's instances still count.
// Widening to double before multiplying keeps large sums from rounding in float: 0.5 W with 4
// instances adds 2 W.
void add(LINE& line, const PE_PE2_DUMP_PRINTER::PE2_DUMP_CONTAINER& container)
{
    line.instances += container.instances;
    line.static_power_set = line.static_power_set || container.static_power_set;
    line.dynamic_power_set = line.dynamic_power_set || container.dynamic_power_set;
    if (container.static_power_set)
        for (const auto& [rail, watts] : container.static_power)
            line.static_power[rail] += double(watts) * container.instances;
    if (container.dynamic_power_set)
        for (const auto& [rail, watts] : container.dynamic_power)
            line.dynamic_power[rail] += double(watts) * container.instances;
}

// Nine significant digits are enough to tell any two float values apart; trailing zeros are
// dropped, so 2.0 prints as "2".
std::string number(double value)
{
    std::ostringstream text;
    text.precision(9);
    text << value;
    return text.str();
}

std::string total(bool set, const std::map<UTN_MICRO_TNODES_ENUM, double>& powers)
{
    if (!set)
        return std::string();
    double sum = 0.0;
    for (const auto& entry : powers)
        sum += entry.second;
    return number(sum);
}

std::string rail_powers(const LINE& line)
{
    // The union of both maps, so that a rail with only one kind of power is still listed; the set
    // also sorts by rail number.
    std::set<UTN_MICRO_TNODES_ENUM> rails;
    for (const auto& entry : line.static_power)
        rails.insert(entry.first);
    for (const auto& entry : line.dynamic_power)
        rails.insert(entry.first);
    std::string text;
    for (UTN_MICRO_TNODES_ENUM rail : rails)
    {
        if (!text.empty())
            text += ";";
        text += utn_get_debug_string(rail);
        text += ":";
        // A rail missing from a set power prints 0, while an unset power prints nothing: static
        // 1.5 gives "rail:1.5:0" or "rail:1.5:".
        if (line.static_power_set)
            text += number(line.static_power.count(rail) != 0 ? line.static_power.at(rail) : 0.0);
        text += ":";
        if (line.dynamic_power_set)
            text += number(line.dynamic_power.count(rail) != 0 ? line.dynamic_power.at(rail) : 0.0);
    }
    return text;
}
} // namespace

PE_PE2_DUMP_PRINTER::PE_PE2_DUMP_PRINTER(const std::string& path, bool aggregate) : m_path(path), m_aggregate(aggregate)
{
}

void PE_PE2_DUMP_PRINTER::print_to_file(const std::vector<PE2_DUMP_CONTAINER>& containers) const
{
    std::ostringstream text;
    print(text, containers);
    // Binary mode keeps line ends as written on every platform.
    std::ofstream file(m_path, std::ios::binary | std::ios::trunc);
    if (file)
        file << text.str();
    // The flush brings out write errors, such as a full disk, while they can still be thrown; the
    // stream's destructor would drop them.
    if (!file || !file.flush())
        throw std::runtime_error("The element dump cannot be written to \"" + m_path + "\"");
}

void PE_PE2_DUMP_PRINTER::print(std::ostream& out, const std::vector<PE2_DUMP_CONTAINER>& containers) const
{
    std::vector<LINE> lines;
    // The line of each (die, topcell, molecule) when aggregating.
    std::map<std::tuple<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM>, std::size_t> index;
    for (const PE2_DUMP_CONTAINER& container : containers)
    {
        const auto key = std::make_tuple(container.die_type, container.topcell_type, container.molecule_type);
        const auto found = index.find(key);
        if (m_aggregate && found != index.end())
        {
            // The index holds positions because lines may reallocate as it grows; this reference
            // is used only before the next push_back.
            LINE& line = lines[found->second];
            // Once cleared, the path stays empty: "a", "b", "a" ends blank, since any further path
            // either differs from the empty text or is empty itself.
            if (line.instance_path != container.instance_path)
                line.instance_path.clear();
            add(line, container);
            continue;
        }
        // The size before the push_back is the position the new line will take. Without
        // aggregation a repeated key leaves the index as it was, which does not matter because it
        // is not consulted then.
        index.emplace(key, lines.size());
        LINE line;
        line.die_type = container.die_type;
        line.topcell_type = container.topcell_type;
        line.molecule_type = container.molecule_type;
        line.instance_path = container.instance_path;
        add(line, container);
        lines.push_back(line);
    }

    // The header is written even without containers, and its column order must match the fields
    // below.
    out << "die,topcell,molecule,instance_path,instances,static_w,dynamic_w,rail_powers\n";
    for (const LINE& line : lines)
        out << csv_field(utn_get_debug_string(line.die_type)) << ","
            << csv_field(utn_get_debug_string(line.topcell_type)) << ","
            << csv_field(utn_get_debug_string(line.molecule_type)) << "," << csv_field(line.instance_path) << ","
            << line.instances << "," << total(line.static_power_set, line.static_power) << ","
            << total(line.dynamic_power_set, line.dynamic_power) << "," << csv_field(rail_powers(line)) << "\n";
}
