/*
 * Gives the I/O rules one way to read row fields, supplying the I/O category so that callers name
 * only the field. Single-row reads go through wv_io_field, and design-wide reads ask the manager
 * for a whole column.
 */
#include "wavenholt/io_row_fields_wv.h"

#include "field_type_id.h"
#include "field_value.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "wavenholt/io_constants_wv.h"
#include "zan_exception.h"

const FIELD_VALUE& wv_io_field(const ZAN_CONFIGURATION* row, const std::string& field_name)
{
    return get_rule_field_value(row, FIELD_TYPE_ID(IO_CONSTANTS_WV::s_io_category, field_name));
}

const std::string& wv_io_text(const ZAN_CONFIGURATION* row, const std::string& field_name)
{
    return wv_io_field(row, field_name).get_value_string();
}

bool wv_io_is_memory_interface(const std::string& application)
{
    return application == IO_CONSTANTS_WV::s_application_emif ||
           application == IO_CONSTANTS_WV::s_application_soft_emif;
}

unsigned wv_io_nonnegative_pin_count(const FIELD_VALUE& pin_count)
{
    const int pins = pin_count.get_value_int();
    ZAN_ASSERT_MSG(pins >= 0, "An I/O row has a negative pin count (" + std::to_string(pins) + ").");
    return static_cast<unsigned>(pins);
}

std::vector<FIELD_VALUE*> wv_io_field_values(PE_MANAGER_INTERFACE& pe_manager, const std::string& field_name)
{
    std::vector<FIELD_VALUE*> values;
    // The manager fills the list through its last argument. The rules read through these pointers
    // and do not delete them.
    pe_manager.get_field_values(FIELD_TYPE_ID(IO_CONSTANTS_WV::s_io_category, field_name),
                                IO_CONSTANTS_WV::s_io_row_configuration, values);
    return values;
}

// Rules walk several columns with one row index, so each column has to pass this check before the
// loop.
void wv_io_check_row_count(const std::vector<FIELD_VALUE*>& values, size_t num_rows, const std::string& list_name)
{
    ZAN_ASSERT_MSG(values.size() == num_rows, list_name + ".size() == num_rows");
}
