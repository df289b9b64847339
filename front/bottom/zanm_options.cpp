/*
 * Builds the constant table that ties each command-line option name to a setter. A setter called
 * with an option's text passes it to the holder from zanm_get_cmdline(), where the shared code
 * later reads it back by id. Nothing is stored here.
 */
#include "zanm_options.h"

#include "front_component.h"
#include "zanm_cmdline.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
constexpr const char* s_help_file = "zanm.options.hlp";

// The setter's parameters carry no option id, so the id is a template argument and each option
// gets a function of its own.
template <ZANM_CMDLINE::OPTION_ID id>
bool set_value(int /*number*/, const char* value)
{
    // The holder is looked up on each call, not when the table is built, so it has to exist by the
    // time a setter runs.
    return zanm_get_cmdline()->set_option(id, value);
}

bool set_trace_script(int /*number*/, const char* /*value*/)
{
    zanm_get_cmdline()->set_trace_script(true);
    return true;
}

constexpr MEXE_OPTION_DEFINITION make_option(const char* long_name,
                                             const char* value_descriptor,
                                             int32_t kind,
                                             int32_t number,
                                             bool hidden,
                                             MEXE_OPTION_SETTER setter,
                                             const char* help_key)
{
    // The values fill the structure by position; their order must follow its field order.
    return MEXE_OPTION_DEFINITION{0,           {},      long_name,
                                  nullptr,     nullptr, value_descriptor,
                                  kind,        number,  static_cast<uint8_t>(hidden ? 1 : 0),
                                  {},          setter,  help_key,
                                  s_help_file, {}};
}

constexpr MEXE_OPTION_DEFINITION make_value_option(const char* long_name,
                                                   MEXE_OPTION_SETTER setter,
                                                   const char* help_key)
{
    return make_option(long_name, "value", MEXE_OPTION_VALUE, 0, true, setter, help_key);
}

// With "zan_input" and the text "a.zan", set_value<ZAN_INPUT> stores "a.zan" under id 1. "family"
// is the one entry not hidden and the one with a nonzero number. The empty last entry marks the
// end and must stay last.
const MEXE_OPTION_DEFINITION s_options[] = {
    make_value_option("zan_config_path", &set_value<ZANM_CMDLINE::ZAN_CONFIG_PATH>, "ZAN_CONFIG_PATH"),
    make_value_option("zan_input", &set_value<ZANM_CMDLINE::ZAN_INPUT>, "ZAN_INPUT"),
    make_value_option("zan_output", &set_value<ZANM_CMDLINE::ZAN_OUTPUT>, "ZAN_OUTPUT"),
    make_value_option("zan_profiles", &set_value<ZANM_CMDLINE::ZAN_PROFILES>, "ZAN_PROFILES"),
    make_value_option("zan_save", &set_value<ZANM_CMDLINE::ZAN_SAVE>, "ZAN_SAVE"),
    make_option("zan_test_command",
                "import|runscript|runprofiles|timer|profile_timer|input_timer",
                MEXE_OPTION_VALUE,
                0,
                true,
                &set_value<ZANM_CMDLINE::ZAN_TEST_COMMAND>,
                "ZAN_TEST_COMMAND"),
    make_value_option("zan_test_family", &set_value<ZANM_CMDLINE::ZAN_TEST_FAMILY>, "ZAN_TEST_FAMILY"),
    make_option("zan_trace_script", nullptr, MEXE_OPTION_SWITCH, 0, true, &set_trace_script, "ZAN_TRACE_SCRIPT"),
    make_value_option("zan_values_config", &set_value<ZANM_CMDLINE::ZAN_VALUES_CONFIG>, "ZAN_VALUES_CONFIG"),
    make_option("family", "value", MEXE_OPTION_VALUE, 379, false, &set_value<ZANM_CMDLINE::FAMILY_ID>, "FAMILY_ID"),
    MEXE_OPTION_DEFINITION{},
};
} // namespace

const MEXE_OPTION_DEFINITION* zanm_option_table()
{
    // Only a pointer is returned, without a count, so a reader has to stop at the empty entry.
    return s_options;
}
