// The Wavenholt export-file rules of the I/O page. One line of an I/O block
// describes a group of pins, listed under indexed keys; it becomes one row
// per I/O standard of its counted pins and, for an external-memory line, a DQ
// row and a DQS row in front of them. All nine rules build that same row list
// (IO_LINE_ROWS) and differ only in the value they give each row, so the
// fields of an I/O row always receive the same number of values.

#include "wavenholt/zano_functions_wv.h"
#include "wavenholt/zano_import_functions_wv.h"

#include "field_value.h"
#include "global_validation_rule.h"
#include "helpers.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace ZANO_IMPORT_FUNCTIONS_WV
{
namespace
{

enum class IO_ROW_KIND
{
    DQ,
    DQS,
    IO_STANDARD
};

// One row of a line. For the DQ and DQS rows, whether their standard was
// among the sums and how many pins of the standard had the standard's text
// as value when the row was made; for an I/O-standard row, its pins' values.
struct IO_ROW
{
    IO_ROW_KIND kind;
    const std::string* standard;
    bool counted;
    uint32_t matching_pins;
    const VALUE_COUNTS* values;
};

double named_double(const NAMED_RULE_PARAMETERS& parameters, const std::string& name)
{
    return HELPERS::find_or_throw(parameters, name)->get_value_double();
}

// An optional named string parameter, or the default.
std::string optional_named_text(const NAMED_RULE_PARAMETERS& parameters,
                                const std::string& name,
                                const std::string& default_text)
{
    const auto iter = parameters.find(name);
    return iter == parameters.end() ? default_text : iter->second->get_value_string();
}

// The named parameters that every I/O rule reads, with the key templates
// expanded once for the whole block. value_key_name names the parameter of
// the per-pin value that the sums count ("key_for_sum" or "key_for_check").
class IO_RULE_FRAME
{
public:
    IO_RULE_FRAME(const NAMED_RULE_PARAMETERS& parameters, const std::string& value_key_name)
        : m_filter_keys(named_text(parameters, "zano_filter_keys")),
          m_compare_values(named_text(parameters, "cmp_values")),
          m_max_index(get_named_unsigned_parameter(parameters, "max_index")),
          m_io_std_keys(named_text(parameters, "io_std_key"), m_max_index),
          m_ignore(split_at_commas(named_text(parameters, "ignore_io_std"))),
          m_value_key(named_text(parameters, value_key_name)),
          m_value_keys(m_value_key, m_max_index),
          m_dq_io_std(named_text(parameters, "dq_io_std")),
          m_dqs_io_std(named_text(parameters, "dqs_io_std"))
    {
    }

    unsigned max_index() const { return m_max_index; }
    const std::string& value_key() const { return m_value_key; }
    const EXPANDED_KEYS& value_keys() const { return m_value_keys; }
    const std::string& dq_io_std() const { return m_dq_io_std; }
    const std::string& dqs_io_std() const { return m_dqs_io_std; }

    // Whether the line is an external-memory line.
    bool is_emif(const IMPORT_LINE& line) const
    {
        return any_attribute_matches_setting(m_filter_keys, m_compare_values, line);
    }
    void collect_sums(const IMPORT_LINE& line, IO_STD_SUMS& sums) const
    {
        collect_io_std_sums(m_io_std_keys, m_ignore, m_value_keys, sums, line);
    }

private:
    std::string m_filter_keys;
    std::string m_compare_values;
    unsigned m_max_index;
    EXPANDED_KEYS m_io_std_keys;
    std::vector<std::string> m_ignore;
    std::string m_value_key;
    EXPANDED_KEYS m_value_keys;
    std::string m_dq_io_std;
    std::string m_dqs_io_std;
};

// The rows of one line, in row order: for an external-memory line the DQ
// row and the DQS row, each removing its standard from the sums, then one
// row per remaining I/O standard in byte order.
class IO_LINE_ROWS
{
public:
    IO_LINE_ROWS(const IO_RULE_FRAME& frame, const IMPORT_LINE& line) : m_emif(frame.is_emif(line))
    {
        frame.collect_sums(line, m_sums);
        if (m_emif)
        {
            m_dq_pins = get_io_std_sum(m_sums, frame.dq_io_std(), frame.dq_io_std());
            m_dqs_pins = get_io_std_sum(m_sums, frame.dqs_io_std(), frame.dqs_io_std());
            add_memory_row(IO_ROW_KIND::DQ, frame.dq_io_std());
            add_memory_row(IO_ROW_KIND::DQS, frame.dqs_io_std());
        }
        for (const auto& standard : m_sums)
            m_rows.push_back({IO_ROW_KIND::IO_STANDARD, &standard.first, true,
                              get_io_std_sum(m_sums, standard.first, standard.first), &standard.second});
    }
    IO_LINE_ROWS(const IO_LINE_ROWS&) = delete;
    IO_LINE_ROWS& operator=(const IO_LINE_ROWS&) = delete;

    bool is_emif() const { return m_emif; }
    const std::vector<IO_ROW>& rows() const { return m_rows; }
    // The pins of an external-memory line whose standard and value are both
    // the DQ (DQS) standard, counted before any row was made.
    uint32_t dq_pins() const { return m_dq_pins; }
    uint32_t dqs_pins() const { return m_dqs_pins; }

private:
    void add_memory_row(IO_ROW_KIND kind, const std::string& standard)
    {
        const bool counted = m_sums.count(standard) != 0;
        m_rows.push_back({kind, &standard, counted, get_io_std_sum(m_sums, standard, standard), nullptr});
        m_sums.erase(standard);
    }

    bool m_emif;
    IO_STD_SUMS m_sums;
    uint32_t m_dq_pins = 0;
    uint32_t m_dqs_pins = 0;
    std::vector<IO_ROW> m_rows;
};

// Runs the rule over the block's lines: nothing at all for an absent block;
// otherwise the frame (and, through read_parameters, the rule's own named
// parameters) is read once, and line_rule is called with each line and its
// rows.
template <typename READ_PARAMETERS, typename LINE_RULE>
void import_io_lines(IMPORT_DATA* import_data,
                     IMPORT_DATA::IMPORT_FORMAT import_format,
                     const FIELD_TYPE_DESCRIPTION* target,
                     const NAMED_RULE_PARAMETERS& named_parameters,
                     const std::string* block_type,
                     std::vector<std::string>* messages,
                     std::vector<std::string>& values,
                     const std::string& value_key_name,
                     READ_PARAMETERS read_parameters,
                     LINE_RULE line_rule)
{
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    const IO_RULE_FRAME frame(named_parameters, value_key_name);
    read_parameters(frame);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for (const IMPORT_LINE* line : *lines)
    {
        const IO_LINE_ROWS rows(frame, *line);
        line_rule(*line, rows, output);
    }
}

// The same value in every row of the line.
void append_to_every_row(const IO_LINE_ROWS& rows, const std::string& value, const IMPORT_OUTPUT& output)
{
    for (std::size_t row = 0; row < rows.rows().size(); ++row)
        output.append(value);
}

// The pins whose check key holds the standard.
const std::vector<unsigned>& pins_of(const INDEXES_BY_CHECK& pins, const std::string& standard)
{
    static const std::vector<unsigned> s_none;
    const auto group = pins.find(standard);
    return group == pins.end() ? s_none : group->second;
}

// The string of the named parameter that the text names; false when there is
// none, for the caller's row message.
bool mapped_text(const NAMED_RULE_PARAMETERS& parameters, const std::string& name, std::string& text)
{
    const auto iter = parameters.find(name);
    if (iter == parameters.end())
        return false;
    text = iter->second->value_to_string();
    return true;
}

// The line's count for the pin rules: the number, or the message that the
// line's rows get instead (the key missing or not an unsigned number).
bool line_count(const IMPORT_LINE& line,
                const std::string& count_key,
                const IO_LINE_ROWS& rows,
                const IMPORT_OUTPUT& output,
                unsigned& count)
{
    const std::string* text = find_line_value(line, count_key);
    if (text != nullptr && HELPERS::stoui(*text, count))
        return true;
    // One empty value per row and, when the line makes rows, one message
    // naming its first row.
    if (!rows.rows().empty())
        output.add_message(text == nullptr ? output.missing_key_message(output.next_row(), count_key)
                                           : output.unexpected_value_message(output.next_row(), count_key, *text));
    append_to_every_row(rows, std::string(), output);
    return false;
}

} // namespace

void wv_io_import_by_map(IMPORT_DATA* import_data,
                         IMPORT_DATA::IMPORT_FORMAT import_format,
                         const FIELD_TYPE_DESCRIPTION* target,
                         const FIELD_TYPE_ID*,
                         NAMED_RULE_PARAMETERS& named_parameters,
                         const std::string* block_type,
                         RULE_PARAMETER_LIST&,
                         std::vector<std::string>* messages,
                         std::vector<std::string>& values)
{
    std::string zano_key;
    std::unique_ptr<NAMED_LINE_FILTER> filter;
    import_io_lines(
        import_data, import_format, target, named_parameters, block_type, messages, values, "key_for_sum",
        [&](const IO_RULE_FRAME&) {
            zano_key = named_text(named_parameters, "zano_key");
            filter = std::make_unique<NAMED_LINE_FILTER>(named_parameters);
        },
        [&](const IMPORT_LINE& line, const IO_LINE_ROWS& rows, const IMPORT_OUTPUT& output) {
            // The filter is asked before the rows are used; a dropped line
            // makes no row.
            if (filter->drops(line, *block_type))
                return;
            const std::string* text = find_line_value(line, zano_key);
            for (std::size_t row = 0; row < rows.rows().size(); ++row)
            {
                if (text != nullptr && named_parameters.count(*text) == 0)
                {
                    output.append_unexpected_value(zano_key, *text);
                    continue;
                }
                import_value_mapped_by_named_parameters(zano_key, line, output.format(), named_parameters,
                                                        output.block_type(), output.target(), output.messages(),
                                                        output.values());
            }
        });
}

void wv_io_import_const_for_emif(IMPORT_DATA* import_data,
                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                 const FIELD_TYPE_DESCRIPTION* target,
                                 const FIELD_TYPE_ID*,
                                 NAMED_RULE_PARAMETERS& named_parameters,
                                 const std::string* block_type,
                                 RULE_PARAMETER_LIST&,
                                 std::vector<std::string>* messages,
                                 std::vector<std::string>& values)
{
    std::string default_value;
    std::string dq_setting;
    std::string dqs_setting;
    import_io_lines(
        import_data, import_format, target, named_parameters, block_type, messages, values, "key_for_sum",
        [&](const IO_RULE_FRAME&) {
            default_value = optional_named_text(named_parameters, "default_val", std::string());
            dq_setting = optional_named_text(named_parameters, "dq_setting", default_value);
            dqs_setting = optional_named_text(named_parameters, "dqs_setting", default_value);
        },
        [&](const IMPORT_LINE&, const IO_LINE_ROWS& rows, const IMPORT_OUTPUT& output) {
            for (const IO_ROW& row : rows.rows())
            {
                output.append(row.kind == IO_ROW_KIND::DQ    ? dq_setting
                              : row.kind == IO_ROW_KIND::DQS ? dqs_setting
                                                             : default_value);
            }
        });
}

void wv_io_import_emif_freq(IMPORT_DATA* import_data,
                            IMPORT_DATA::IMPORT_FORMAT import_format,
                            const FIELD_TYPE_DESCRIPTION* target,
                            const FIELD_TYPE_ID*,
                            NAMED_RULE_PARAMETERS& named_parameters,
                            const std::string* block_type,
                            RULE_PARAMETER_LIST&,
                            std::vector<std::string>* messages,
                            std::vector<std::string>& values)
{
    std::string frequency_key;
    unsigned divisor = 0;
    std::string datarate_key;
    import_io_lines(
        import_data, import_format, target, named_parameters, block_type, messages, values, "key_for_sum",
        [&](const IO_RULE_FRAME&) {
            frequency_key = named_text(named_parameters, "import_field");
            divisor = get_named_unsigned_parameter(named_parameters, "divisor");
            ZAN_ASSERT(divisor > 0);
            datarate_key = named_text(named_parameters, "datarate_key");
        },
        [&](const IMPORT_LINE& line, const IO_LINE_ROWS& rows, const IMPORT_OUTPUT& output) {
            // One value for the whole line, and at most one message, which
            // names the line's first row.
            const unsigned first_row = output.next_row();
            std::string message;
            double frequency = 0.0;
            const std::string* frequency_text = find_line_value(line, frequency_key);
            if (frequency_text == nullptr)
                message = output.missing_key_message(first_row, frequency_key);
            else if (!HELPERS::string_to_double(*frequency_text, frequency))
                message = output.unexpected_value_message(first_row, frequency_key, *frequency_text);

            unsigned factor = 1;
            const std::string* datarate = find_line_value(line, datarate_key);
            if (datarate == nullptr)
                message = output.missing_key_message(first_row, datarate_key);
            else if (named_parameters.count(*datarate) == 0)
                message = output.unexpected_value_message(first_row, datarate_key, *datarate);
            else
                factor = named_parameters.at(*datarate)->get_value_unsigned_int();

            std::string value;
            if (message.empty())
                value = HELPERS::double_to_string(factor * frequency / divisor);
            else
                output.add_message(message);
            append_to_every_row(rows, value, output);
        });
}

void wv_io_import_emif_io_setting(IMPORT_DATA* import_data,
                                  IMPORT_DATA::IMPORT_FORMAT import_format,
                                  const FIELD_TYPE_DESCRIPTION* target,
                                  const FIELD_TYPE_ID*,
                                  NAMED_RULE_PARAMETERS& named_parameters,
                                  const std::string* block_type,
                                  RULE_PARAMETER_LIST&,
                                  std::vector<std::string>* messages,
                                  std::vector<std::string>& values)
{
    std::string dq_setting;
    std::string dqs_setting;
    const IO_RULE_FRAME* io_frame = nullptr;
    import_io_lines(
        import_data, import_format, target, named_parameters, block_type, messages, values, "key_for_sum",
        [&](const IO_RULE_FRAME& frame) {
            io_frame = &frame;
            dq_setting = named_text(named_parameters, "dq_setting");
            dqs_setting = named_text(named_parameters, "dqs_setting");
        },
        [&](const IMPORT_LINE&, const IO_LINE_ROWS& rows, const IMPORT_OUTPUT& output) {
            for (const IO_ROW& row : rows.rows())
            {
                if (row.kind != IO_ROW_KIND::IO_STANDARD)
                {
                    output.append(row.kind == IO_ROW_KIND::DQ ? dq_setting : dqs_setting);
                    continue;
                }
                // The value that most of the standard's pins have names the
                // parameter that gives the row's setting.
                const std::string most_frequent = most_frequent_value(*row.values).first;
                std::string setting;
                if (mapped_text(named_parameters, most_frequent, setting))
                    output.append(setting);
                else
                    output.append_unexpected_value(io_frame->value_key(), most_frequent);
            }
        });
}

void wv_io_import_emif_pin_variable(IMPORT_DATA* import_data,
                                    IMPORT_DATA::IMPORT_FORMAT import_format,
                                    const FIELD_TYPE_DESCRIPTION* target,
                                    const FIELD_TYPE_ID*,
                                    NAMED_RULE_PARAMETERS& named_parameters,
                                    const std::string* block_type,
                                    RULE_PARAMETER_LIST&,
                                    std::vector<std::string>* messages,
                                    std::vector<std::string>& values)
{
    std::unique_ptr<EXPANDED_KEYS> averaged_keys;
    double multiplier = 1.0;
    const IO_RULE_FRAME* io_frame = nullptr;
    import_io_lines(
        import_data, import_format, target, named_parameters, block_type, messages, values, "key_for_check",
        [&](const IO_RULE_FRAME& frame) {
            io_frame = &frame;
            averaged_keys =
                std::make_unique<EXPANDED_KEYS>(named_text(named_parameters, "key_to_avg"), frame.max_index());
            multiplier = optional_named_double(named_parameters, "optional_mult", 1.0);
        },
        [&](const IMPORT_LINE& line, const IO_LINE_ROWS& rows, const IMPORT_OUTPUT& output) {
            const INDEXES_BY_CHECK pins = indexes_by_check(line, io_frame->value_keys());
            for (const IO_ROW& row : rows.rows())
            {
                const double average = average_indexed_value(line, pins_of(pins, *row.standard), *averaged_keys);
                output.append(HELPERS::double_to_string(average * multiplier));
            }
        });
}

void wv_io_import_emif_pins(IMPORT_DATA* import_data,
                            IMPORT_DATA::IMPORT_FORMAT import_format,
                            const FIELD_TYPE_DESCRIPTION* target,
                            const FIELD_TYPE_ID*,
                            NAMED_RULE_PARAMETERS& named_parameters,
                            const std::string* block_type,
                            RULE_PARAMETER_LIST&,
                            std::vector<std::string>* messages,
                            std::vector<std::string>& values)
{
    std::string value_for_sum;
    std::string count_key;
    unsigned dq_width = 0;
    import_io_lines(
        import_data, import_format, target, named_parameters, block_type, messages, values, "key_for_sum",
        [&](const IO_RULE_FRAME&) {
            value_for_sum = named_text(named_parameters, "value_for_sum");
            count_key = named_text(named_parameters, "count_field");
            dq_width = get_named_unsigned_parameter(named_parameters, "dq_width");
        },
        [&](const IMPORT_LINE& line, const IO_LINE_ROWS& rows, const IMPORT_OUTPUT& output) {
            unsigned count = 0;
            if (!line_count(line, count_key, rows, output, count))
                return;
            if (!rows.is_emif())
                return append_to_every_row(rows, std::string(), output);
            ZAN_ASSERT_MSG(value_for_sum == "DQ" || value_for_sum == "DQS",
                           "This function expects either DQ or DQS for the value_for_sum named_parameter!");
            // The count goes into the first row, the DQ row, also when it
            // counts the DQS pins.
            const uint32_t pins = value_for_sum == "DQ" ? rows.dq_pins() : rows.dqs_pins();
            for (const IO_ROW& row : rows.rows())
            {
                if (row.kind != IO_ROW_KIND::DQ)
                {
                    output.append(std::string());
                    continue;
                }
                if (dq_width == std::numeric_limits<unsigned>::max())
                {
                    output.append_unexpected_value("dq_width", HELPERS::unsigned_to_string(dq_width));
                    continue;
                }
                // One pin in every dq_width + 1 is not a data pin. The
                // arithmetic wraps as unsigned 32-bit numbers do.
                const uint32_t data_pins = dq_width == 0 ? pins : pins - pins / (dq_width + 1);
                output.append(HELPERS::unsigned_to_string(data_pins * count));
            }
        });
}

void wv_io_import_emif_tr(IMPORT_DATA* import_data,
                          IMPORT_DATA::IMPORT_FORMAT import_format,
                          const FIELD_TYPE_DESCRIPTION* target,
                          const FIELD_TYPE_ID*,
                          NAMED_RULE_PARAMETERS& named_parameters,
                          const std::string* block_type,
                          RULE_PARAMETER_LIST&,
                          std::vector<std::string>* messages,
                          std::vector<std::string>& values)
{
    std::unique_ptr<EXPANDED_KEYS> rate_keys;
    std::unique_ptr<EXPANDED_KEYS> clock_keys;
    double multiplier = 1.0;
    const IO_RULE_FRAME* io_frame = nullptr;
    import_io_lines(
        import_data, import_format, target, named_parameters, block_type, messages, values, "key_for_check",
        [&](const IO_RULE_FRAME& frame) {
            io_frame = &frame;
            rate_keys = std::make_unique<EXPANDED_KEYS>(named_text(named_parameters, "tr"), frame.max_index());
            clock_keys = std::make_unique<EXPANDED_KEYS>(named_text(named_parameters, "clk_freq"), frame.max_index());
            if (named_parameters.count("tr_multiplier") != 0)
            {
                const double tr_multiplier = named_double(named_parameters, "tr_multiplier");
                ZAN_ASSERT(tr_multiplier > 0.0);
                multiplier = tr_multiplier;
            }
        },
        [&](const IMPORT_LINE& line, const IO_LINE_ROWS& rows, const IMPORT_OUTPUT& output) {
            const INDEXES_BY_CHECK pins = indexes_by_check(line, io_frame->value_keys());
            for (const IO_ROW& row : rows.rows())
            {
                // A DQ or DQS row whose standard no pin has toggles not.
                if (!row.counted)
                {
                    output.append(HELPERS::double_to_string(0.0));
                    continue;
                }
                double percent = 0.0;
                if (indexed_toggle_percent(line, pins_of(pins, *row.standard), *rate_keys, *clock_keys, multiplier,
                                           percent))
                    output.append(HELPERS::double_to_string(percent));
                else
                    append_import_error(output.next_row(), output);
            }
        });
}

void wv_io_import_lane_count(IMPORT_DATA* import_data,
                             IMPORT_DATA::IMPORT_FORMAT import_format,
                             const FIELD_TYPE_DESCRIPTION* target,
                             const FIELD_TYPE_ID*,
                             NAMED_RULE_PARAMETERS& named_parameters,
                             const std::string* block_type,
                             RULE_PARAMETER_LIST&,
                             std::vector<std::string>* messages,
                             std::vector<std::string>& values)
{
    std::string count_key;
    import_io_lines(
        import_data, import_format, target, named_parameters, block_type, messages, values, "key_for_sum",
        [&](const IO_RULE_FRAME&) { count_key = named_text(named_parameters, "count_field"); },
        [&](const IMPORT_LINE& line, const IO_LINE_ROWS& rows, const IMPORT_OUTPUT& output) {
            // An external-memory line is one lane; any other line's count
            // goes into its first row as the line writes it.
            bool first = true;
            for (const IO_ROW& row : rows.rows())
            {
                if (rows.is_emif())
                    output.append(row.kind == IO_ROW_KIND::DQ ? "1" : "0");
                else if (!first)
                    output.append("0");
                else if (const std::string* count = output.value_or_missing(line, count_key))
                    output.append(*count);
                first = false;
            }
        });
}

void wv_io_import_pins(IMPORT_DATA* import_data,
                       IMPORT_DATA::IMPORT_FORMAT import_format,
                       const FIELD_TYPE_DESCRIPTION* target,
                       const FIELD_TYPE_ID*,
                       NAMED_RULE_PARAMETERS& named_parameters,
                       const std::string* block_type,
                       RULE_PARAMETER_LIST&,
                       std::vector<std::string>* messages,
                       std::vector<std::string>& values)
{
    std::string count_key;
    import_io_lines(
        import_data, import_format, target, named_parameters, block_type, messages, values, "key_for_sum",
        [&](const IO_RULE_FRAME&) { count_key = named_text(named_parameters, "count_field"); },
        [&](const IMPORT_LINE& line, const IO_LINE_ROWS& rows, const IMPORT_OUTPUT& output) {
            unsigned count = 0;
            if (!line_count(line, count_key, rows, output, count))
                return;
            // The pins of the row's standard whose value is that standard's
            // text too, times the line's count, as 32-bit unsigned numbers.
            for (const IO_ROW& row : rows.rows())
                output.append(HELPERS::unsigned_to_string(row.matching_pins * count));
        });
}
} // namespace ZANO_IMPORT_FUNCTIONS_WV
