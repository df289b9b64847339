// Every registered rule function is either named by the bundled data or
// listed, with the reason why not, in data/rule_names_not_in_bundled_data.txt.
// A rule that no bundled field names is out of every user's reach, so the
// list is kept honest both ways: a name the data starts to use must leave it.

#include "function_maps_auto.h"

#include "read_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace
{
const std::filesystem::path s_data_dir = std::filesystem::path(WTR_TEST_SOURCE_DIR) / ".." / "data" / "wtr";
const std::filesystem::path s_list =
    std::filesystem::path(WTR_TEST_SOURCE_DIR) / "back" / "controller" / "data" / "rule_names_not_in_bundled_data.txt";

// Every registered name of the four registries.
std::set<std::string> registered_names()
{
    std::set<std::string> names;
    for (const auto& entry : translation_functions)
        names.insert(entry.first);
    for (const auto& entry : import_functions)
        names.insert(entry.first);
    for (const auto& entry : resource_count_functions)
        names.insert(entry.first);
    for (const auto& entry : global_validation_functions)
        names.insert(entry.first);
    return names;
}

// The text of every bundled architecture and device-data file.
std::string bundled_text()
{
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(s_data_dir))
        if (entry.path().extension() == ".wtrdb")
            text += read_file(entry.path());
    return text;
}

// The listed names with their reasons: a line "reason: ..." gives the reason
// of the names below it; blank lines and lines starting with '#' are skipped.
std::map<std::string, std::string> listed_names()
{
    std::ifstream in(s_list);
    EXPECT_TRUE(in.good()) << s_list;
    std::map<std::string, std::string> names;
    std::string reason;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("reason:", 0) == 0)
            reason = line.substr(line.find_first_not_of(' ', 7));
        else
        {
            EXPECT_FALSE(reason.empty()) << line << " is listed without a reason";
            EXPECT_TRUE(names.emplace(line, reason).second) << line << " is listed twice";
        }
    }
    return names;
}
} // namespace

TEST(BundledRuleNames, EveryRegisteredRuleIsNamedByTheBundledDataOrListedWithItsReason)
{
    const std::set<std::string> registered = registered_names();
    const std::string text = bundled_text();
    const std::map<std::string, std::string> listed = listed_names();

    // A name counts as named where the data writes it as a whole quoted value.
    const auto named = [&text](const std::string& name) { return text.find('"' + name + '"') != std::string::npos; };

    std::string missing;
    for (const std::string& name : registered)
        if (!named(name) && listed.count(name) == 0)
            missing += "\n  " + name;
    EXPECT_TRUE(missing.empty()) << "named by no bundled file and not listed:" << missing;

    std::string stale;
    for (const auto& entry : listed)
    {
        EXPECT_TRUE(registered.count(entry.first) == 1) << entry.first << " is listed but not registered";
        if (named(entry.first))
            stale += "\n  " + entry.first;
    }
    EXPECT_TRUE(stale.empty()) << "listed but now named by the bundled data (remove them from the list):" << stale;
}
