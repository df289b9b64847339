/*
 * Pins down how ZAN_EXCEPTION and the macros and helpers around it report a failure. The first
 * tests build exceptions by hand and read back file name, location and message, while the assert
 * test goes through the macros. The chain tests throw nested exceptions and pass the outermost one
 * to collect_exception_messages or has_internal_level, which work inwards from there.
 */
#include "zan_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
int s_messages_built = 0;

// Counts each evaluation, so a test can tell whether the macro built its message at all. The
// counter lives for the whole process and is therefore set to zero before use.
std::string counted_message(const std::string& text)
{
    ++s_messages_built;
    return text;
}

void fail_divisor(int divisor)
{
    ZAN_ASSERT(divisor != 0);
}
} // namespace

TEST(ZanException, KeepsFileNameMessageAndLine)
{
    const ZAN_EXCEPTION with_folders("boom", "/src/back/controller/helpers.cpp", 42);
    EXPECT_EQ(with_folders.get_file_name(), "helpers.cpp");
    EXPECT_EQ(with_folders.get_location(), "helpers.cpp:42");
    EXPECT_STREQ(with_folders.what(), "boom");

    const ZAN_EXCEPTION bare("", "model.cpp", 7);
    EXPECT_EQ(bare.get_file_name(), "model.cpp");
    EXPECT_STREQ(bare.what(), "");
}

TEST(ZanException, CopyOutlivesTheOriginal)
{
    auto original = std::make_unique<ZAN_EXCEPTION>("text", "/x/y.cpp", 3);
    const ZAN_EXCEPTION copy(*original);
    // Destroying the original first shows that the copy does not depend on its text.
    original.reset();
    EXPECT_STREQ(copy.what(), "text");
    EXPECT_EQ(copy.get_location(), "y.cpp:3");
}

TEST(ZanException, AssertThrowsConditionTextAndMessageOnlyOnFailure)
{
    try
    {
        fail_divisor(0);
        // Without this line a check that did not throw would let the test pass.
        FAIL() << "no exception";
    }
    catch (const ZAN_EXCEPTION& e)
    {
        EXPECT_STREQ(e.what(), "divisor != 0");
        EXPECT_EQ(e.get_file_name(), "test_zan_exception.cpp");
    }
    EXPECT_NO_THROW(fail_divisor(1));

    s_messages_built = 0;
    // The condition holds, so the message argument must stay unevaluated and the counter at 0.
    ZAN_ASSERT_MSG(1 + 1 == 2, counted_message("never"));
    EXPECT_EQ(s_messages_built, 0);
    try
    {
        ZAN_ASSERT_MSG(1 + 1 == 3, counted_message("Composed " + std::to_string(3)));
        FAIL() << "no exception";
    }
    catch (const ZAN_EXCEPTION& e)
    {
        EXPECT_STREQ(e.what(), "Composed 3");
    }
    EXPECT_EQ(s_messages_built, 1);
}

TEST(ZanException, NestedChainReadsOutermostFirst)
{
    std::vector<std::string> messages;
    try
    {
        try
        {
            try
            {
                throw ZAN_EXCEPTION("first failure", "/a/inner.cpp", 1);
            }
            catch (...)
            {
                // std::throw_with_nested captures the exception being handled, so it has to run
                // inside the catch block to link the two levels.
                std::throw_with_nested(ZAN_EXCEPTION("inner context", "/a/middle.cpp", 2));
            }
        }
        catch (...)
        {
            std::throw_with_nested(ZAN_EXCEPTION("outer context", "/a/outer.cpp", 3));
        }
    }
    catch (const ZAN_EXCEPTION& e)
    {
        // Catching by reference keeps the nested part; a copy made as a plain ZAN_EXCEPTION would
        // drop it and end the chain at this level.
        collect_exception_messages(messages, e);
    }
    const std::vector<std::string> expected = {"[outer.cpp:3] outer context", "[middle.cpp:2] inner context",
                                               "[inner.cpp:1] first failure"};
    EXPECT_EQ(messages, expected);
}

TEST(ZanException, ChainEndsAtAForeignException)
{
    std::vector<std::string> messages;
    try
    {
        try
        {
            throw std::runtime_error("foreign");
        }
        catch (...)
        {
            std::throw_with_nested(ZAN_EXCEPTION("context", "c.cpp", 9));
        }
    }
    catch (const ZAN_EXCEPTION& e)
    {
        collect_exception_messages(messages, e);
    }
    // The runtime_error is not a ZAN_EXCEPTION and adds no line, so two levels give one entry.
    EXPECT_EQ(messages, std::vector<std::string>{"[c.cpp:9] context"});
}

TEST(ZanException, InternalErrorReportThrows)
{
    EXPECT_THROW(zan_report_internal_error("xcvr_grade.length() >= 2", __FILE__, __LINE__), ZAN_EXCEPTION);
}

// A failed internal check (the text of a condition of the code) says so at
// every depth of a chain, so that the fuzz replay takes it as a fault of
// the code; a message that says what is wrong does not.
TEST(ZanException, InternalChecksAreToldFromMessages)
{
    const auto chain = [](const std::function<void()>& inner) {
        try
        {
            try
            {
                inner();
            }
            catch (...)
            {
                // This outer text is an ordinary message, so a true result can only come from the
                // level thrown by inner.
                std::throw_with_nested(ZAN_EXCEPTION("File f.wtr could not be opened", "m.cpp", 3));
            }
        }
        catch (const ZAN_EXCEPTION& outer)
        {
            return has_internal_level(outer);
        }
        return false;
    };
    EXPECT_TRUE(chain([] { ZAN_ASSERT(1 + 1 == 3); }));
    EXPECT_TRUE(chain([] { zan_report_internal_error("it != end", __FILE__, __LINE__); }));
    EXPECT_FALSE(chain([] { ZAN_ASSERT_MSG(1 + 1 == 3, "The file holds no line of the block"); }));
    EXPECT_FALSE(chain([] { throw std::runtime_error("foreign"); }));
}
