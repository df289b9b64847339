/*
 * Swaps an architecture into the registry on construction and puts the earlier one back on
 * destruction, so that a test can work with a known default.
 */
#pragma once

#include "make_field_value.h"

#include "field_data_type.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "zan_architecture.h"

#include <memory>
#include <string>

// The Kazrin architecture holding one voltage field whose default is the
// given number of millivolts, in place of whatever the registry held.
class KAZRIN_VOLTAGE_FIELD
{
public:
    explicit KAZRIN_VOLTAGE_FIELD(const std::string& default_millivolts)
    {
        auto architecture = std::make_unique<ZAN_ARCHITECTURE>(ZAN_FAMILY::KAZRIN);
        auto description = std::make_unique<FIELD_TYPE_DESCRIPTION>();
        description->set_data_type(FIELD_DATA_TYPE::INT);
        description->set_display_name("Core voltage");
        std::unique_ptr<FIELD_VALUE> allowed = make_value(FIELD_DATA_TYPE::INT, default_millivolts);
        // The plain pointer is taken before the move empties the unique_ptr; the value itself
        // stays at its address, so the default is the very object handed over as the allowed
        // value.
        FIELD_VALUE* held = allowed.get();
        description->add_allowed_value(std::move(allowed));
        description->set_default_value(held);
        architecture->add_field_type_description(s_field, std::move(description));
        // Keeps what was installed before until the destructor; nested objects must therefore end
        // in reverse order of creation.
        m_previous = ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, std::move(architecture));
    }
    ~KAZRIN_VOLTAGE_FIELD() { ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, std::move(m_previous)); }
    KAZRIN_VOLTAGE_FIELD(const KAZRIN_VOLTAGE_FIELD&) = delete;
    KAZRIN_VOLTAGE_FIELD& operator=(const KAZRIN_VOLTAGE_FIELD&) = delete;

    static inline const FIELD_TYPE_ID s_field{"main", "vccl"};

private:
    std::unique_ptr<ZAN_ARCHITECTURE> m_previous;
};
