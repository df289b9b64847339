#pragma once

#include "zanm_cmdline.h"

#include "comp_mexe/mexe_option_definition.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Checks a front end's option table record by record against the table both
// front ends share, and that each setter stores into the holder given (the
// front end's own) whatever number it is called with. Sets every option and
// the trace-script switch of the holder.
inline void expect_front_end_option_table(const MEXE_OPTION_DEFINITION* table, ZANM_CMDLINE& cmdline)
{
    const struct
    {
        const char* long_name;
        const char* value_descriptor;
        int kind;
        int number;
        int hidden;
        const char* help_key;
        int option_id; // -1: the trace-script switch
    } rows[] = {
        {"zan_config_path", "value", 3, 0, 1, "ZAN_CONFIG_PATH", ZANM_CMDLINE::ZAN_CONFIG_PATH},
        {"zan_input", "value", 3, 0, 1, "ZAN_INPUT", ZANM_CMDLINE::ZAN_INPUT},
        {"zan_output", "value", 3, 0, 1, "ZAN_OUTPUT", ZANM_CMDLINE::ZAN_OUTPUT},
        {"zan_profiles", "value", 3, 0, 1, "ZAN_PROFILES", ZANM_CMDLINE::ZAN_PROFILES},
        {"zan_save", "value", 3, 0, 1, "ZAN_SAVE", ZANM_CMDLINE::ZAN_SAVE},
        {"zan_test_command", "import|runscript|runprofiles|timer|profile_timer|input_timer", 3, 0, 1,
         "ZAN_TEST_COMMAND", ZANM_CMDLINE::ZAN_TEST_COMMAND},
        {"zan_test_family", "value", 3, 0, 1, "ZAN_TEST_FAMILY", ZANM_CMDLINE::ZAN_TEST_FAMILY},
        {"zan_trace_script", nullptr, 0, 0, 1, "ZAN_TRACE_SCRIPT", -1},
        {"zan_values_config", "value", 3, 0, 1, "ZAN_VALUES_CONFIG", ZANM_CMDLINE::ZAN_VALUES_CONFIG},
        {"family", "value", 3, 379, 0, "FAMILY_ID", ZANM_CMDLINE::FAMILY_ID},
    };
    const void* const no_pointers[3] = {};
    const char no_padding[7] = {};
    int index = 0;
    for (const auto& row : rows)
    {
        const MEXE_OPTION_DEFINITION& record = table[index++];
        SCOPED_TRACE(row.long_name);
        EXPECT_EQ(record.short_name, 0);
        EXPECT_STREQ(record.long_name, row.long_name);
        EXPECT_EQ(record.reserved_1, nullptr);
        EXPECT_EQ(record.reserved_2, nullptr);
        EXPECT_STREQ(record.value_descriptor, row.value_descriptor);
        EXPECT_EQ(record.kind, row.kind);
        EXPECT_EQ(record.number, row.number);
        EXPECT_EQ(record.hidden, row.hidden);
        EXPECT_STREQ(record.help_key, row.help_key);
        EXPECT_STREQ(record.help_file, "zanm.options.hlp");
        EXPECT_EQ(std::memcmp(record.padding_1, no_padding, sizeof no_padding), 0);
        EXPECT_EQ(std::memcmp(record.padding_2, no_padding, sizeof no_padding), 0);
        EXPECT_EQ(std::memcmp(record.reserved_3, no_pointers, sizeof no_pointers), 0);
        EXPECT_FALSE(mexe_is_end_of_table(record));

        // Each setter stores into the process's holder and ignores its number.
        ASSERT_NE(record.setter, nullptr);
        if (row.option_id < 0)
        {
            EXPECT_TRUE(record.setter(12, nullptr));
            EXPECT_TRUE(cmdline.get_trace_script());
        }
        else
        {
            const std::string value = std::string("v_") + row.long_name;
            EXPECT_TRUE(record.setter(12, value.c_str()));
            EXPECT_EQ(cmdline.get_option(static_cast<ZANM_CMDLINE::OPTION_ID>(row.option_id)),
                      QString::fromStdString(value));
        }
    }
    const MEXE_OPTION_DEFINITION zero{};
    EXPECT_TRUE(mexe_is_end_of_table(table[index]));
    EXPECT_EQ(std::memcmp(&table[index], &zero, sizeof zero), 0);
}
