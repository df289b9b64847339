#include "function_maps_auto.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

namespace
{
void translation_set_value(RULE_PARAMETER_LIST&, MDEV_DATA_PATH_LIST&, NAMED_RULE_PARAMETERS&, ZAN_CONFIGURATION*,
                           PE_MANAGER_INTERFACE*, const std::string*, const unsigned*, const REQUIRED_CONFIGURATIONS*,
                           const PE_TYPE_ID*, const std::string*, int, const std::string*, const std::string*,
                           const unsigned*, const std::string*, FIELD_VALUE&)
{
}

void import_set_value(IMPORT_DATA*, IMPORT_DATA::IMPORT_FORMAT, const FIELD_TYPE_DESCRIPTION*, const FIELD_TYPE_ID*,
                      NAMED_RULE_PARAMETERS&, const std::string*, RULE_PARAMETER_LIST&, std::vector<std::string>*,
                      std::vector<std::string>&)
{
}

unsigned count_one(RULE_PARAMETER_LIST&, MDEV_DATA_PATH_LIST&, NAMED_RULE_PARAMETERS&, ZAN_CONFIGURATION*,
                   const PE_TYPE_DESCRIPTION*, const PE_TYPE_ID*, PE_MANAGER_INTERFACE*)
{
    return 1;
}

std::vector<GLOBAL_VALIDATION_MESSAGE> check_nothing(RULE_PARAMETER_LIST&, MDEV_DATA_PATH_LIST&,
                                                     NAMED_RULE_PARAMETERS&, MODEL*, PE_MANAGER_INTERFACE*)
{
    return {};
}

// Registers a few names for the duration of a test and removes them again.
class FunctionMaps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        translation_functions["TEST_TRANSLATION::set_value"] = &translation_set_value;
        translation_functions["TEST_TRANSLATION_KZ::set_value"] = &translation_set_value;
        import_functions["TEST_IMPORT::set_value"] = &import_set_value;
        resource_count_functions["TEST_COUNT::count_one"] = &count_one;
        global_validation_functions["TEST_CHECK::check_nothing"] = &check_nothing;
    }
    void TearDown() override
    {
        translation_functions.erase("TEST_TRANSLATION::set_value");
        translation_functions.erase("TEST_TRANSLATION_KZ::set_value");
        import_functions.erase("TEST_IMPORT::set_value");
        resource_count_functions.erase("TEST_COUNT::count_one");
        global_validation_functions.erase("TEST_CHECK::check_nothing");
    }
};
} // namespace

TEST_F(FunctionMaps, RegisteredNamesAreFoundByTheirWholeName)
{
    EXPECT_EQ(get_translation_function("TEST_TRANSLATION::set_value"), &translation_set_value);
    // One function under two names.
    EXPECT_EQ(get_translation_function("TEST_TRANSLATION_KZ::set_value"), &translation_set_value);
    EXPECT_EQ(get_import_function("TEST_IMPORT::set_value"), &import_set_value);
    EXPECT_EQ(get_resource_count_function("TEST_COUNT::count_one"), &count_one);
    EXPECT_EQ(get_global_validation_function("TEST_CHECK::check_nothing"), &check_nothing);
}

TEST_F(FunctionMaps, NamesNotRegisteredUnderThatKindAreRefused)
{
    for (const std::string name : {"set_value", "test_translation::set_value", " TEST_TRANSLATION::set_value",
                                   "TEST_TRANSLATION::set_value ", "TEST_IMPORT::set_value"})
    {
        SCOPED_TRACE(name);
        expect_failure([&] { get_translation_function(name); },
                       "Translation rule function " + name + " not found in function map.");
    }
    expect_failure([] { get_import_function("TEST_TRANSLATION::set_value"); },
                   "Import function TEST_TRANSLATION::set_value not found in function map.");
    expect_failure([] { get_resource_count_function("TEST_TRANSLATION::set_value"); },
                   "Resource count function TEST_TRANSLATION::set_value not found in function map.");
    expect_failure([] { get_global_validation_function("TEST_COUNT::count_one"); },
                   "Global validation rule function TEST_COUNT::count_one not found in function map.");
}
