/*
 * Runs tables of import function calls and compares each outcome with the expected values and
 * messages, or with an expected failure. For each row, a runner builds fresh import data, adds the
 * row's lines to the block, assembles the call from positional and then named parameters, and runs
 * it. The text helpers build the long row messages that tables expect.
 */
#pragma once

#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Table cases of the generic import functions: one call on the block "B" of
// an own design file (format 2), for the target field "Target".

// A named parameter of a case.
typedef std::pair<std::string, PARAMETER_TEXT> NAMED_PARAMETER;

// The label names the case in test output. The expected values and messages are compared as whole
// lists, so order and count matter, and an empty message list demands that none is reported.
struct IMPORT_CASE
{
    const char* label;
    std::string function; // without "IMPORT_FUNCTIONS::"
    std::vector<PARAMETER_TEXT> positional;
    std::vector<NAMED_PARAMETER> named;
    std::vector<IMPORT_LINE_TEXT> lines;
    std::vector<std::string> values;
    std::vector<std::string> messages;
};

struct IMPORT_FAILURE_CASE
{
    const char* label;
    std::string function;
    std::vector<PARAMETER_TEXT> positional;
    std::vector<NAMED_PARAMETER> named;
    std::vector<IMPORT_LINE_TEXT> lines;
    std::string failure;
};

// The message helpers below spell this name out in their texts, so a change here must be made
// there too.
inline const std::string s_case_block = "B";

// The texts of the row messages of an own design file for the target.
inline std::string missing_key_text(unsigned row, const std::string& key)
{
    return "Row " + std::to_string(row) + ": Field(s) \"" + key + "\" could not be found for block type \"B\". " +
           "Field \"Target\" will be set to default value. Please review this field to ensure that this is "
           "appropriate for your application.";
}

// For row 3, key "Mode" and value "x", the text begins: Row 3: Field(s) "Mode" for block type "B"
// had unexpected value(s) of "x".
inline std::string unexpected_value_text(unsigned row, const std::string& key, const std::string& value)
{
    return "Row " + std::to_string(row) + ": Field(s) \"" + key +
           "\" for block type \"B\" had unexpected value(s) of \"" + value +
           "\". Field \"Target\" will be set to default value. Please review this field to ensure that this " +
           "is appropriate for your application.";
}

inline void add_case_parameters(IMPORT_CALL& call,
                                const std::vector<PARAMETER_TEXT>& positional,
                                const std::vector<NAMED_PARAMETER>& named)
{
    call.add(positional);
    for (const NAMED_PARAMETER& parameter : named)
        call.named(parameter.first, parameter.second.text, parameter.second.type);
}

inline void run_import_cases(const std::vector<IMPORT_CASE>& cases)
{
    for (const IMPORT_CASE& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        IMPORT_DATA data;
        add_block_lines(data, s_case_block, test_case.lines);
        IMPORT_CALL call("IMPORT_FUNCTIONS::" + test_case.function);
        add_case_parameters(call, test_case.positional, test_case.named);
        const IMPORT_RESULT result = call.run(data, s_case_block);
        // EXPECT rather than ASSERT, so wrong values do not hide wrong messages or stop the
        // remaining cases.
        EXPECT_EQ(result.values, test_case.values);
        EXPECT_EQ(result.messages, test_case.messages);
    }
}

inline void run_import_failure_cases(const std::vector<IMPORT_FAILURE_CASE>& cases)
{
    for (const IMPORT_FAILURE_CASE& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        IMPORT_DATA data;
        add_block_lines(data, s_case_block, test_case.lines);
        IMPORT_CALL call("IMPORT_FUNCTIONS::" + test_case.function);
        add_case_parameters(call, test_case.positional, test_case.named);
        // Only the run is inside the lambda: a failure while the data or parameters are being set
        // up does not count as the expected one.
        expect_failure([&] { call.run(data, s_case_block); }, test_case.failure);
    }
}
