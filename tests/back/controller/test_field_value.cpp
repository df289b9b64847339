/*
 * Checks the value classes behind FIELD_VALUE: creation by type or name, parsing, printing,
 * comparing, copying and clearing. Besides its value, an object can carry a user string that is
 * shown instead of the printed value, and a validation list with one user string per entry. These
 * parts depend on each other: a setter drops the user string and the lists, parse_value drops only
 * the lists, and a new list has to contain the current value and its user string. So tests set the
 * value first, then the user string, then the list. Operations that belong to another kind fail
 * with a fixed text.
 */
#include "field_value.h"
#include "field_value_bool.h"
#include "field_value_double.h"
#include "field_value_int.h"
#include "field_value_long64.h"
#include "field_value_percent.h"
#include "field_value_string.h"
#include "field_value_unsigned_int.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using TYPE = FIELD_DATA_TYPE;

// The expected failure texts are the checked conditions themselves, written as code, parentheses
// included. Rewording a condition therefore means changing its text here too.
const std::string s_kind_mismatch = "(rhs.get_type() == get_type())";
// Adding needs three values of one kind: both operands and the result that receives the sum.
const std::string s_add_mismatch = "(rhs.get_type() == this_type) && (result.get_type() == this_type)";

// An INT holding 1 with the user string "one".
FIELD_VALUE_INT labelled_one()
{
    FIELD_VALUE_INT value;
    value.set_value_int(1);
    // Comes after set_value_int, which drops any user string the value has.
    value.set_user_string("one");
    return value;
}
} // namespace

// Ties each kind to its name, its class and the text of a value never set. Name and type are
// looked up in both directions, so a new kind needs an entry that agrees in all four columns.
TEST(FieldValue, CreateByTypeAndName)
{
    // The class is held by reference because std::type_info cannot be copied.
    const std::tuple<TYPE, const char*, const std::type_info&, const char*> kinds[] = {
        {TYPE::INT, "int", typeid(FIELD_VALUE_INT), "0"},
        {TYPE::UNSIGNED_INT, "unsigned_int", typeid(FIELD_VALUE_UNSIGNED_INT), "0"},
        {TYPE::LONG64, "long64", typeid(FIELD_VALUE_LONG64), "0"},
        {TYPE::STRING, "string", typeid(FIELD_VALUE_STRING), ""},
        {TYPE::DOUBLE, "double", typeid(FIELD_VALUE_DOUBLE), "0"},
        {TYPE::BOOL, "bool", typeid(FIELD_VALUE_BOOL), "false"},
        {TYPE::PERCENT, "percent", typeid(FIELD_VALUE_PERCENT), "0%"}};
    for (const auto& [type, name, class_type, fresh] : kinds)
    {
        const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
        EXPECT_EQ(value->get_type(), type);
        // typeid applied to a reference to a polymorphic base yields the class of the object
        // behind it, here the one create chose. A plain name also keeps the pointer access out of
        // the typeid operand.
        const FIELD_VALUE& created = *value;
        EXPECT_EQ(typeid(created), class_type);
        // A value never set reads as zero, false or the empty text.
        EXPECT_EQ(value->value_to_string(), fresh) << name;
        EXPECT_STREQ(FIELD_VALUE::get_data_type_name(type), name);
        EXPECT_EQ(FIELD_VALUE::get_data_type_from_string(name), type);
        EXPECT_EQ(FIELD_VALUE::create_from_type_name(name)->get_type(), type);
    }
    // The casts make enum values that stand for no kind. create fails on them and does not return
    // a null pointer.
    for (const int32_t bad : {0, 8, -1})
        expect_failure([bad] { FIELD_VALUE::create(static_cast<TYPE>(bad)); }, "Unsupported FIELD_VALUE type!");
    // The text carries the number of the bad type, whereas the failure of create above is the same
    // for any number.
    expect_failure([] { FIELD_VALUE::get_data_type_name(static_cast<TYPE>(9)); }, "Invalid field data_type value: 9!");
    expect_failure([] { FIELD_VALUE::get_data_type_name(static_cast<TYPE>(0)); }, "Invalid field data_type value: 0!");
}

TEST(FieldValue, TypeNamesInAnyCaseButUntrimmed)
{
    EXPECT_EQ(FIELD_VALUE::get_data_type_from_string("Percent"), TYPE::PERCENT);
    EXPECT_EQ(FIELD_VALUE::get_data_type_from_string("UNSIGNED_INT"), TYPE::UNSIGNED_INT);
    // The refused name is repeated in the failure exactly as given, blanks included. The empty
    // name therefore gives "Unsupported FIELD_VALUE type: !".
    for (const std::string bad : {" int", "int ", "integer", ""})
    {
        expect_failure([&] { FIELD_VALUE::get_data_type_from_string(bad); },
                       "Unsupported FIELD_VALUE type: " + bad + "!");
        expect_failure([&] { FIELD_VALUE::create_from_type_name(bad); }, "Unsupported FIELD_VALUE type: " + bad + "!");
    }
}

// Runs each operation on a value of each kind. The failure text depends on the operation alone, so
// set_value_int fails with the same words on a STRING as on a BOOL.
TEST(FieldValue, OperationsOfAnotherKindFail)
{
    // Each operation with the kind that owns it and the failure text of all
    // other kinds. Empty lists change nothing in a value of the owning kind.
    const std::tuple<TYPE, std::function<void(FIELD_VALUE&)>, const char*> operations[] = {
        {TYPE::STRING, [](FIELD_VALUE& v) { v.get_value_string(); },
         "Cannot return string from a type that is not FIELD_VALUE_STRING!"},
        {TYPE::DOUBLE, [](FIELD_VALUE& v) { v.get_value_double(); },
         "Cannot return double from a type that is not FIELD_VALUE_DOUBLE!"},
        {TYPE::INT, [](FIELD_VALUE& v) { v.get_value_int(); },
         "Cannot return int from a type that is not FIELD_VALUE_INT!"},
        {TYPE::UNSIGNED_INT, [](FIELD_VALUE& v) { v.get_value_unsigned_int(); },
         "Cannot return unsigned int from a type that is not FIELD_VALUE_UNSIGNED_INT!"},
        {TYPE::LONG64, [](FIELD_VALUE& v) { v.get_value_long64(); },
         "Cannot return LONG64 from a type that is not FIELD_VALUE_LONG64!"},
        {TYPE::BOOL, [](FIELD_VALUE& v) { v.get_value_bool(); },
         "Cannot return Boolean from a type that is not FIELD_VALUE_BOOL!"},
        {TYPE::STRING, [](FIELD_VALUE& v) { v.get_validation_list_string(); },
         "Cannot return string validation list from a type that is not FIELD_VALUE_STRING!"},
        {TYPE::DOUBLE, [](FIELD_VALUE& v) { v.get_validation_list_double(); },
         "Cannot return double validation list from a type that is not FIELD_VALUE_DOUBLE!"},
        {TYPE::INT, [](FIELD_VALUE& v) { v.get_validation_list_int(); },
         "Cannot return int validation list from a type that is not FIELD_VALUE_INT!"},
        {TYPE::UNSIGNED_INT, [](FIELD_VALUE& v) { v.get_validation_list_unsigned_int(); },
         "Cannot return unsigned int validation list from a type that is not FIELD_VALUE_UNSIGNED_INT!"},
        {TYPE::LONG64, [](FIELD_VALUE& v) { v.get_validation_list_long64(); },
         "Cannot return long64 validation list from a type that is not FIELD_VALUE_LONG64!"},
        {TYPE::BOOL, [](FIELD_VALUE& v) { v.get_validation_list_bool(); },
         "Cannot return bool validation list from a type that is not FIELD_VALUE_BOOL!"},
        {TYPE::BOOL, [](FIELD_VALUE& v) { v.set_value_bool(true); },
         "Cannot set Boolean on a type that is not FIELD_VALUE_BOOL!"},
        {TYPE::LONG64, [](FIELD_VALUE& v) { v.set_value_long64(1); },
         "Cannot set LONG64 on a type that is not FIELD_VALUE_LONG64!"},
        {TYPE::UNSIGNED_INT, [](FIELD_VALUE& v) { v.set_value_unsigned_int(1); },
         "Cannot set unsigned int on a type that is not FIELD_VALUE_UNSIGNED_INT!"},
        {TYPE::INT, [](FIELD_VALUE& v) { v.set_value_int(1); },
         "Cannot set int on a type that is not FIELD_VALUE_INT!"},
        {TYPE::DOUBLE, [](FIELD_VALUE& v) { v.set_value_double(1); },
         "Cannot set double on a type that is not FIELD_VALUE_DOUBLE!"},
        {TYPE::STRING, [](FIELD_VALUE& v) { v.set_value_string("x"); },
         "Cannot set string on a type that is not FIELD_VALUE_STRING!"},
        {TYPE::STRING, [](FIELD_VALUE& v) { v.set_value_string(std::string("x")); },
         "Cannot set string on a type that is not FIELD_VALUE_STRING!"},
        {TYPE::BOOL, [](FIELD_VALUE& v) { v.set_validation_list(std::vector<bool>{}); },
         "Cannot set bool validation list on a type that is not FIELD_VALUE_BOOL!"},
        {TYPE::LONG64, [](FIELD_VALUE& v) { v.set_validation_list(std::vector<int64_t>{}); },
         "Cannot set long64 validation list on a type that is not FIELD_VALUE_LONG64!"},
        {TYPE::UNSIGNED_INT, [](FIELD_VALUE& v) { v.set_validation_list(std::vector<unsigned int>{}); },
         "Cannot set unsigned int validation list on a type that is not FIELD_VALUE_UNSIGNED_INT!"},
        {TYPE::INT, [](FIELD_VALUE& v) { v.set_validation_list(std::vector<int>{}); },
         "Cannot set int validation list on a type that is not FIELD_VALUE_INT!"},
        {TYPE::DOUBLE, [](FIELD_VALUE& v) { v.set_validation_list(std::vector<double>{}); },
         "Cannot set double validation list on a type that is not FIELD_VALUE_DOUBLE!"},
        {TYPE::STRING, [](FIELD_VALUE& v) { v.set_validation_list(std::vector<std::string>{}); },
         "Cannot set string validation list on a type that is not FIELD_VALUE_STRING!"},
        {TYPE::BOOL, [](FIELD_VALUE& v) { v.set_validation_list_with_user_strings(std::vector<bool>{}, {}); },
         "Cannot set bool validation list on a type that is not FIELD_VALUE_BOOL!"},
        {TYPE::LONG64, [](FIELD_VALUE& v) { v.set_validation_list_with_user_strings(std::vector<int64_t>{}, {}); },
         "Cannot set long64 validation list on a type that is not FIELD_VALUE_UNSIGNED_LONG64!"},
        {TYPE::UNSIGNED_INT,
         [](FIELD_VALUE& v) { v.set_validation_list_with_user_strings(std::vector<unsigned int>{}, {}); },
         "Cannot set unsigned int validation list on a type that is not FIELD_VALUE_UNSIGNED_INT!"},
        {TYPE::INT, [](FIELD_VALUE& v) { v.set_validation_list_with_user_strings(std::vector<int>{}, {}); },
         "Cannot set int validation list on a type that is not FIELD_VALUE_INT!"},
        {TYPE::DOUBLE, [](FIELD_VALUE& v) { v.set_validation_list_with_user_strings(std::vector<double>{}, {}); },
         "Cannot set double validation list on a type that is not FIELD_VALUE_DOUBLE!"},
        {TYPE::STRING, [](FIELD_VALUE& v) { v.set_validation_list_with_user_strings(std::vector<std::string>{}, {}); },
         "Cannot set string validation list on a type that is not FIELD_VALUE_STRING!"},
    };
    const TYPE all_types[] = {TYPE::INT,    TYPE::UNSIGNED_INT, TYPE::LONG64, TYPE::STRING,
                              TYPE::DOUBLE, TYPE::BOOL,         TYPE::PERCENT};
    for (const auto& [owner, operation, text] : operations)
    {
        for (const TYPE type : all_types)
        {
            // A new value for each run, so nothing that an earlier setter stored can affect the
            // next operation.
            std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
            // PERCENT holds a double and takes the double operations.
            const bool own = type == owner || (type == TYPE::PERCENT && owner == TYPE::DOUBLE);
            // The failing branch reaches the operation through the capture run, because before
            // C++20 a lambda could not capture a structured binding by its own name.
            if (own)
                EXPECT_NO_THROW(operation(*value)) << text;
            else
                expect_failure([&, &run = operation] { run(*value); }, text);
        }
    }
}

// Shows when a user string may be set. set_user_string accepts a first text, the same text again,
// or an empty one; a different text on a value that already has one is a failure.
TEST(FieldValue, UserString)
{
    FIELD_VALUE_INT value;
    value.set_value_int(5);
    // Neither the empty text nor the value's own printed text is taken as a user string: after
    // both calls it is still empty, and get_user_string_or_value falls back to the printed 5.
    value.set_user_string("");
    value.set_user_string("5");
    EXPECT_EQ(value.get_user_string(), "");
    EXPECT_EQ(value.get_user_string_or_value(), "5");

    value.set_user_string("five");
    EXPECT_EQ(value.get_user_string_or_value(), "five");
    value.set_user_string("five");
    // An empty text does not remove the user string. That takes replace_user_string, as the end of
    // this test shows.
    value.set_user_string("");
    EXPECT_EQ(value.get_user_string(), "five");
    // The comparison is case-sensitive, so "Five" counts as a different text from "five". The
    // failed call leaves the old one in place.
    expect_failure([&] { value.set_user_string("Five"); },
                   "Value already has a user string \"five\", which is different than the user string being set "
                   "\"Five\". This is usually due to a typo in the architecture file");
    EXPECT_EQ(value.get_user_string(), "five");

    // A refused text keeps the user string, an accepted one drops it.
    EXPECT_FALSE(value.set_value_from_string("x", false));
    EXPECT_EQ(value.get_user_string(), "five");
    EXPECT_TRUE(value.set_value_from_string("7", false));
    EXPECT_EQ(value.get_user_string(), "");
    EXPECT_EQ(value.get_value_int(), 7);

    // replace_user_string takes any text, and here the empty one removes "seven", so the value
    // shows as 7 again.
    value.replace_user_string("seven");
    value.replace_user_string("");
    EXPECT_EQ(value.get_user_string_or_value(), "7");
}

// A list and its user strings are stored together and checked against the value that holds them.
// For the value 1 shown as "one", the list must contain 1 and the user strings must contain "one".
TEST(FieldValue, ValidationListWithUserStrings)
{
    FIELD_VALUE_INT value = labelled_one();
    value.set_validation_list_with_user_strings(std::vector<int>{1, 2}, {"one", "two"});
    EXPECT_EQ(value.get_validation_list_int(), (std::vector<int>{1, 2}));
    EXPECT_EQ(value.get_validation_user_strings(), (std::vector<std::string>{"one", "two"}));

    // Each failure names its check and leaves the stored lists.
    expect_failure(
        [&] {
            // Here "one" is among the user strings, but 1 is missing from {2, 3}, so the check of
            // the value is the one that fails.
            value.set_validation_list_with_user_strings(std::vector<int>{2, 3}, {"one", "two"});
        },
        "The current field value: 1 is not in the validation list!");
    expect_failure(
        [&] {
            // Now 1 is in the list while "one" is missing from {"1", "2"}, which isolates the
            // check of the user string.
            value.set_validation_list_with_user_strings(std::vector<int>{1, 2}, {"1", "2"});
        },
        "The current user string one is not in the validation user string list!");
    expect_failure(
        [&] {
            // Two entries and one user string: each entry needs its own, so the sizes have to be
            // equal.
            value.set_validation_list_with_user_strings(std::vector<int>{1, 2}, {"one"});
        },
        "validation_list.size() == validation_user_string_list.size()");
    // Empty lists do not erase anything; the call leaves the stored pair as it was. Setting a
    // value is what drops the lists, as the next step does.
    value.set_validation_list_with_user_strings(std::vector<int>{}, {});
    EXPECT_EQ(value.get_validation_list_int(), (std::vector<int>{1, 2}));
    EXPECT_EQ(value.get_validation_user_strings(), (std::vector<std::string>{"one", "two"}));

    // Setting or parsing a value drops the user string and both lists.
    value.set_value_int(2);
    EXPECT_EQ(value.get_user_string(), "");
    EXPECT_TRUE(value.get_validation_list_int().empty());
    EXPECT_TRUE(value.get_validation_user_strings().empty());

    // Runs once with a text that parses and once with one that does not. parse_value drops both
    // lists in either case, while the user string survives even an accepted text;
    // set_value_from_string drops it then.
    for (const bool accepted : {true, false})
    {
        FIELD_VALUE_INT listed = labelled_one();
        listed.set_validation_list_with_user_strings(std::vector<int>{1}, {"one"});
        EXPECT_EQ(listed.parse_value(accepted ? "3" : "x", false), accepted);
        EXPECT_TRUE(listed.get_validation_list_int().empty());
        EXPECT_TRUE(listed.get_validation_user_strings().empty());
        EXPECT_EQ(listed.get_user_string(), "one") << "parse_value keeps the user string";
    }
}

// A user string may be the value's own text, as most entered texts are: it
// stays that text when the value changes under it, and copies and values
// sharing it from another value hold the text, not their own value's.
TEST(FieldValue, UserStringOfTheValuesOwnText)
{
    // own_text is what the value is first set from, and other_text must print differently, or a
    // user string that followed the value could not be noticed.
    struct CASE
    {
        FIELD_DATA_TYPE type;
        std::string own_text;
        std::string other_text;
    };
    const std::vector<CASE> cases = {
        {FIELD_DATA_TYPE::INT, "5", "7"},           {FIELD_DATA_TYPE::DOUBLE, "0.25", "0.5"},
        {FIELD_DATA_TYPE::PERCENT, "12.5%", "50%"}, {FIELD_DATA_TYPE::STRING, "top|a_long_module_name", "x"},
        {FIELD_DATA_TYPE::BOOL, "true", "false"},
    };
    for (const CASE& test : cases)
    {
        const std::string name = FIELD_VALUE::get_data_type_name(test.type);
        std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(test.type);
        ASSERT_TRUE(value->set_value_from_string(test.own_text, false)) << name;
        // Read back from the value and not taken from the table, since the point is a user string
        // equal to what the value itself prints.
        const std::string own_text = value->value_to_string();
        // Needs replace_user_string, because set_user_string ignores a text equal to the value's
        // own, as the UserString test shows.
        value->replace_user_string(own_text);
        EXPECT_EQ(value->get_user_string(), own_text) << name;

        const std::unique_ptr<FIELD_VALUE> copy = value->clone();
        std::unique_ptr<FIELD_VALUE> other = FIELD_VALUE::create(test.type);
        ASSERT_TRUE(other->set_value_from_string(test.other_text, false)) << name;
        // If both values printed alike, the checks below could not tell the shared user string
        // from the other value's own text.
        ASSERT_NE(other->value_to_string(), own_text) << name;
        EXPECT_TRUE(other->share_user_string(*value)) << name;
        EXPECT_EQ(other->get_user_string(), own_text) << name << ": the other value's own text is not its user string";
        EXPECT_EQ(other->get_user_string_or_value(), own_text) << name;

        // parse_value keeps the user string: the text it was, not the new
        // value's.
        ASSERT_TRUE(value->parse_value(test.other_text, false)) << name;
        EXPECT_EQ(value->get_user_string(), own_text) << name;
        EXPECT_EQ(value->get_user_string_or_value(), own_text) << name;
        // The clone was taken before value was parsed anew, and that change must not reach it.
        EXPECT_EQ(copy->get_user_string(), own_text) << name;

        std::unique_ptr<FIELD_VALUE> target = FIELD_VALUE::create(test.type);
        // The target is new and has neither value nor user string, so both texts checked below can
        // only come from the copy.
        target->copy_from(*copy);
        EXPECT_EQ(target->get_user_string(), own_text) << name;
        EXPECT_EQ(target->value_to_string(), own_text) << name;
        // A setter drops it.
        ASSERT_TRUE(target->set_value_from_string(test.other_text, false)) << name;
        EXPECT_EQ(target->get_user_string(), "") << name;
    }
}

// Sharing hands one value's user string to another and returns whether it did so. For the receiver
// it then acts as its own: a later change in the source does not show.
TEST(FieldValue, ShareUserString)
{
    FIELD_VALUE_INT labelled;
    labelled.set_value_int(1);
    labelled.replace_user_string("one");
    FIELD_VALUE_INT plain;
    plain.set_value_int(1);
    ASSERT_TRUE(plain.share_user_string(labelled));
    EXPECT_EQ(plain.get_user_string(), "one");
    // The shared text stays with the value that holds it when the source
    // changes.
    labelled.replace_user_string("uno");
    EXPECT_EQ(plain.get_user_string(), "one");
    EXPECT_EQ(labelled.get_user_string(), "uno");

    // Validation lists on either side: refused, nothing changes.
    FIELD_VALUE_INT listed = labelled_one();
    // The list is put on a value that already has its user string, as the check requires "one" to
    // be among the new user strings.
    listed.set_validation_list_with_user_strings(std::vector<int>{1, 2}, {"one", "two"});
    FIELD_VALUE_INT other;
    other.set_value_int(1);
    // Here the source has lists, and in the second refusal below the target has them. There the
    // offered "one" is even among the target's user strings, so it is the presence of lists that
    // counts, not their content.
    EXPECT_FALSE(other.share_user_string(listed));
    EXPECT_EQ(other.get_user_string(), "");
    EXPECT_FALSE(listed.share_user_string(plain));
    EXPECT_EQ(listed.get_user_string(), "one");
    EXPECT_EQ(listed.get_validation_user_strings(), (std::vector<std::string>{"one", "two"}));
}

// set_validation_list takes no user strings and makes them from the entries. The current value
// still has to fit: what it shows, its user string or else its printed text, must be among the
// generated ones.
TEST(FieldValue, DefaultListUserStrings)
{
    FIELD_VALUE_INT int_value;
    int_value.set_value_int(-1);
    // The value has no user string, but it prints as "-1", which is also the text generated for
    // its entry, so the check passes.
    int_value.set_validation_list(std::vector<int>{-1, 2});
    EXPECT_EQ(int_value.get_validation_user_strings(), (std::vector<std::string>{"-1", "2"}));

    FIELD_VALUE_UNSIGNED_INT unsigned_value;
    // The value was never set and reads as 0, so 0 has to be in the list. The other entry is the
    // largest 32-bit unsigned number and must not come out negative.
    unsigned_value.set_validation_list(std::vector<unsigned int>{0, 4294967295u});
    EXPECT_EQ(unsigned_value.get_validation_user_strings(), (std::vector<std::string>{"0", "4294967295"}));

    FIELD_VALUE_LONG64 long_value;
    // The first entry does not fit into 32 bits, which shows that the generated text keeps the
    // full width. The 0 is there for the unset value.
    long_value.set_validation_list(std::vector<int64_t>{-9000000000, 0});
    EXPECT_EQ(long_value.get_validation_user_strings(), (std::vector<std::string>{"-9000000000", "0"}));

    // The default texts of doubles and bools are not their printed forms, so
    // these values carry the matching label.
    FIELD_VALUE_DOUBLE double_value(1.5);
    double_value.set_user_string("1.500000");
    // Generated texts have six decimals: 1.5 gives "1.500000", and 1e-7 gives "0.000000". Small
    // numbers can thus end up with the same user string although the list keeps them apart.
    double_value.set_validation_list(std::vector<double>{1.5, 1e-7});
    EXPECT_EQ(double_value.get_validation_user_strings(), (std::vector<std::string>{"1.500000", "0.000000"}));

    FIELD_VALUE_PERCENT percent_value;
    percent_value.set_value_double(0.5);
    // A percentage is listed by the number it holds, 0.5, and not as 50%, so the user string has
    // to follow that form.
    percent_value.set_user_string("0.500000");
    percent_value.set_validation_list(std::vector<double>{0.5});
    EXPECT_EQ(percent_value.get_validation_user_strings(), std::vector<std::string>{"0.500000"});
    EXPECT_EQ(percent_value.get_validation_list_double(), std::vector<double>{0.5});

    FIELD_VALUE_BOOL bool_value;
    // The unset value is false and prints as "false", but its entry is labelled "0". Without this
    // user string the list would be refused.
    bool_value.set_user_string("0");
    bool_value.set_validation_list(std::vector<bool>{false, true});
    EXPECT_EQ(bool_value.get_validation_user_strings(), (std::vector<std::string>{"0", "1"}));

    FIELD_VALUE_STRING string_value("b");
    string_value.set_validation_list(std::vector<std::string>{"a", "b"});
    EXPECT_EQ(string_value.get_validation_user_strings(), (std::vector<std::string>{"a", "b"}));

    // The counterpart to double_value above: without a user string the value shows as "1.5", which
    // does not match the generated "1.500000", and so the list is refused.
    FIELD_VALUE_DOUBLE unlabelled(1.5);
    expect_failure([&] { unlabelled.set_validation_list(std::vector<double>{1.5}); },
                   "The current user string 1.5 is not in the validation user string list!");
}

// copy_from takes over the value and the user string, and the lists if the source has any. Both
// sides must be of the same kind.
TEST(FieldValue, CopyFrom)
{
    FIELD_VALUE_INT source = labelled_one();
    source.set_validation_list_with_user_strings(std::vector<int>{1, 2}, {"one", "two"});

    FIELD_VALUE_INT target;
    target.copy_from(source);
    EXPECT_EQ(target.get_value_int(), 1);
    EXPECT_EQ(target.get_user_string(), "one");
    EXPECT_EQ(target.get_validation_list_int(), (std::vector<int>{1, 2}));
    EXPECT_EQ(target.get_validation_user_strings(), (std::vector<std::string>{"one", "two"}));

    // Copying a value onto itself must not lose anything, so the user string and the list are
    // checked again afterwards.
    target.copy_from(target);
    EXPECT_EQ(target.get_user_string(), "one");
    EXPECT_EQ(target.get_validation_list_int(), (std::vector<int>{1, 2}));

    // A source without lists leaves the target's lists beside the new value.
    FIELD_VALUE_INT plain;
    plain.set_value_int(2);
    // The user string is replaced by the source's empty one, while the list {1, 2} stays. An
    // object that is reused as a target can therefore carry a list its source never had.
    target.copy_from(plain);
    EXPECT_EQ(target.get_value_int(), 2);
    EXPECT_EQ(target.get_user_string(), "");
    EXPECT_EQ(target.get_validation_list_int(), (std::vector<int>{1, 2}));

    FIELD_VALUE_DOUBLE other_kind(1.0);
    // The kinds are compared before anything is written: the target still holds 1.0 after the
    // failure.
    expect_failure([&] { other_kind.copy_from(source); }, "(src.get_type() == this->get_type())");
    EXPECT_EQ(other_kind.get_value_double(), 1.0);
    FIELD_VALUE_PERCENT percent;
    // A PERCENT accepts the double operations, yet it is a kind of its own, so copying from a
    // DOUBLE fails as well.
    expect_failure([&] { percent.copy_from(other_kind); }, "(src.get_type() == this->get_type())");
}

// A clone has the same class, value, user string and lists as the original. Changing or destroying
// the original must not reach it.
TEST(FieldValue, CloneIsEqualAndIndependent)
{
    FIELD_VALUE_INT original = labelled_one();
    original.set_validation_list_with_user_strings(std::vector<int>{1, 2}, {"one", "two"});
    const std::unique_ptr<FIELD_VALUE> copy = original.clone();
    EXPECT_EQ(*copy, original);
    EXPECT_EQ(copy->get_user_string(), "one");
    EXPECT_EQ(copy->get_validation_list_int(), (std::vector<int>{1, 2}));
    EXPECT_EQ(copy->get_validation_user_strings(), (std::vector<std::string>{"one", "two"}));
    // Setting the value drops the lists of the original, so the checks after it would catch a
    // clone that merely looked at the original's lists.
    original.set_value_int(2);
    EXPECT_EQ(copy->get_value_int(), 1);
    EXPECT_EQ(copy->get_user_string(), "one");
    // The copy keeps its lists when the original's go or are replaced.
    EXPECT_EQ(copy->get_validation_list_int(), (std::vector<int>{1, 2}));
    // The original now holds 2 without a user string, so its printed "2" has to be among the new
    // user strings for this call to succeed.
    original.set_validation_list_with_user_strings(std::vector<int>{2, 3}, {"2", "3"});
    EXPECT_EQ(copy->get_validation_list_int(), (std::vector<int>{1, 2}));
    EXPECT_EQ(copy->get_validation_user_strings(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(original.get_validation_list_int(), (std::vector<int>{2, 3}));
    // A copy outlives the value it was made from, lists included.
    std::unique_ptr<FIELD_VALUE> survivor;
    {
        // The block ends the life of the original before the clone is read, so a clone that still
        // pointed into it would be caught here.
        FIELD_VALUE_STRING made("b");
        made.set_user_string("B");
        made.set_validation_list_with_user_strings(std::vector<std::string>{"a", "b"}, {"A", "B"});
        survivor = made.clone();
    }
    EXPECT_EQ(survivor->get_validation_list_string(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(survivor->get_user_string_or_value(), "B");

    // These values were never set, so this also shows that an unset value can be cloned and equals
    // its clone.
    for (const TYPE type : {TYPE::STRING, TYPE::BOOL, TYPE::PERCENT, TYPE::LONG64, TYPE::UNSIGNED_INT})
    {
        const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
        const std::unique_ptr<FIELD_VALUE> cloned = value->clone();
        const FIELD_VALUE& cloned_value = *cloned;
        const FIELD_VALUE& original_value = *value;
        EXPECT_EQ(typeid(cloned_value), typeid(original_value));
        EXPECT_EQ(*cloned, *value);
    }
}

// The same number 3 in three kinds. Asking whether two kinds are equal is allowed and answers no,
// whereas asking for their order is a failure.
TEST(FieldValue, DifferentKindsAreUnequalAndUnordered)
{
    FIELD_VALUE_INT three;
    three.set_value_int(3);
    FIELD_VALUE_DOUBLE three_double(3.0);
    FIELD_VALUE_PERCENT three_percent;
    // A PERCENT holds the plain number, so 3.0 here stands for 300%. It stores the same double as
    // three_double and still counts as different.
    three_percent.set_value_double(3.0);
    const std::pair<const FIELD_VALUE*, const FIELD_VALUE*> pairs[] = {
        {&three, &three_double}, {&three, &three_percent}, {&three_double, &three_percent}};
    for (const auto& pair : pairs)
    {
        const FIELD_VALUE* const left = pair.first;
        const FIELD_VALUE* const right = pair.second;
        EXPECT_FALSE(*left == *right);
        EXPECT_TRUE(*left != *right);
        // The cast to void discards the result, which is of no interest because the comparison is
        // expected to fail.
        expect_failure([&] { (void)(*left < *right); }, s_kind_mismatch);
        expect_failure([&] { (void)(*left >= *right); }, s_kind_mismatch);
        expect_failure([&] { (void)(*left > *right); }, s_kind_mismatch);
        expect_failure([&] { (void)(*left <= *right); }, s_kind_mismatch);
        // The result has the kind of the left operand, so the right operand is the only one that
        // does not fit.
        std::unique_ptr<FIELD_VALUE> result = left->clone();
        expect_failure([&] { left->add(*right, *result); }, s_add_mismatch);
        // Now both operands are of the left kind and only the result differs, which shows that add
        // checks the result as well.
        result = right->clone();
        expect_failure([&] { left->add(*left, *result); }, s_add_mismatch);
    }
}

// get_numeric_value gives a double for the number kinds and for a STRING whose text is a number. A
// PERCENT gives the fraction, so 50% becomes 0.5.
TEST(FieldValue, NumericValue)
{
    const std::tuple<TYPE, const char*, double> numbers[] = {{TYPE::INT, "-3", -3.0},
                                                             {TYPE::UNSIGNED_INT, "4294967295", 4294967295.0},
                                                             {TYPE::LONG64, "-9000000000", -9e9},
                                                             {TYPE::DOUBLE, "1e-3", 0.001},
                                                             {TYPE::PERCENT, "50%", 0.5},
                                                             {TYPE::STRING, "2.5", 2.5},
                                                             {TYPE::STRING, "  2.5", 2.5}};
    for (const auto& [type, text, number] : numbers)
    {
        std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
        value->set_value_from_string(text, true);
        EXPECT_EQ(value->get_numeric_value(), number) << text;
    }
    // Blanks are accepted before a number in a STRING but not after it: "  2.5" is numeric and
    // "2.5 " is not. The empty text is no number either, and a BOOL is refused even when set from
    // "1".
    const std::pair<TYPE, const char*> non_numeric[] = {
        {TYPE::STRING, "2.5 "}, {TYPE::STRING, "abc"}, {TYPE::STRING, ""}, {TYPE::BOOL, "1"}};
    for (const auto& [type, text] : non_numeric)
    {
        std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
        value->set_value_from_string(text, true);
        expect_failure([&] { value->get_numeric_value(); }, "Cannot get double value from a non-numeric FIELD_VALUE!");
    }
}

TEST(FieldValue, ClearReturnsToTheEmptyState)
{
    for (const TYPE type : {TYPE::INT, TYPE::STRING, TYPE::BOOL, TYPE::PERCENT})
    {
        std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
        // The text of an unset value differs by kind, such as "0", "false" or "0%", so it is read
        // here first to compare with after clear.
        const std::string empty = value->value_to_string();
        // A BOOL gets "true" so that its text differs from the "false" of an unset value;
        // otherwise clear would have nothing visible to undo.
        value->set_value_from_string(type == TYPE::BOOL ? "true" : "1", true);
        value->replace_user_string("label");
        value->clear();
        EXPECT_EQ(value->value_to_string(), empty);
        EXPECT_EQ(value->get_user_string(), "");
        EXPECT_EQ(value->get_type(), type);
    }
    FIELD_VALUE_STRING listed("a");
    // The value "a" is in the list and is also its own generated user string, so the list is
    // accepted, and there is something for clear to drop.
    listed.set_validation_list(std::vector<std::string>{"a"});
    listed.clear();
    EXPECT_TRUE(listed.get_validation_list_string().empty());
    EXPECT_TRUE(listed.get_validation_user_strings().empty());
}
