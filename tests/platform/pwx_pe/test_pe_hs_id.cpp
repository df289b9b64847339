/*
 * Checks the names and ids that serve as keys for heat sources. A name is stored once per text, so
 * equal names share their characters and their hash, and names sort by bytes. An id joins a global
 * name, a local name and a grid cell x, y, and all four take part in equality. This lets
 * temperatures be kept in hash maps per die, per local source or per cell.
 */
#include "pwx_pe/pe_hs_id.h"
#include "pwx_pe/pe_shared_string.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

TEST(PeSharedString, NamesAreInternedByText)
{
    const PE_GLOBAL_HEAT_SOURCE u0("u0");
    const PE_GLOBAL_HEAT_SOURCE again(std::string("u0"));
    const PE_GLOBAL_HEAT_SOURCE other("u1");
    EXPECT_EQ(u0, again);
    // Compares addresses, not texts. One name comes from a literal and the other from a temporary
    // string, so both must point to one stored copy that outlives the temporary.
    EXPECT_EQ(u0.c_str(), again.c_str());
    EXPECT_NE(u0, other);
    EXPECT_STREQ(other.c_str(), "u1");
    EXPECT_EQ(u0.hash(), again.hash());

    // The empty name is the invalid id of its kind.
    const PE_GLOBAL_HEAT_SOURCE empty("");
    EXPECT_EQ(empty, PE_GLOBAL_HEAT_SOURCE_INVALID);
    // The cast selects the constructor for C strings; null is accepted and gives the same name as
    // empty text.
    EXPECT_EQ(PE_GLOBAL_HEAT_SOURCE(static_cast<const char*>(nullptr)), PE_GLOBAL_HEAT_SOURCE_INVALID);
    EXPECT_TRUE(empty.empty());
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_FALSE(u0.empty());
    EXPECT_EQ(PE_LOCAL_HEAT_SOURCE(""), PE_LOCAL_HEAT_SOURCE_INVALID);
    EXPECT_STREQ(PE_LOCAL_HEAT_SOURCE("u0").c_str(), "u0");
}

TEST(PeSharedString, OrdersByTheBytesOfTheText)
{
    // "u1" is given twice and kept once, so six names give five texts. Bytes must compare as
    // unsigned: "\xC3" then sorts behind the letters, while as a signed char it would come first.
    const std::set<PE_GLOBAL_HEAT_SOURCE> names = {PE_GLOBAL_HEAT_SOURCE("u1"), PE_GLOBAL_HEAT_SOURCE("\xC3\xA9t"),
                                                   PE_GLOBAL_HEAT_SOURCE("u"), PE_GLOBAL_HEAT_SOURCE("U9"),
                                                   PE_GLOBAL_HEAT_SOURCE("u0"), PE_GLOBAL_HEAT_SOURCE("u1")};
    std::vector<std::string> texts;
    for (const PE_GLOBAL_HEAT_SOURCE& name : names)
        texts.push_back(name.str());
    EXPECT_EQ(texts, (std::vector<std::string>{"U9", "u", "u0", "u1", "\xC3\xA9t"}));
}

TEST(PeHsId, AllFourPartsTellIdsApart)
{
    const PE_GLOBAL_HEAT_SOURCE u0("u0");
    const PE_LOCAL_HEAT_SOURCE tsd("TSD_1");
    const PE_HS_ID whole(u0, PE_LOCAL_HEAT_SOURCE_INVALID);
    // Without a cell both coordinates are -1, so an id built with -1, -1 is the same key.
    EXPECT_EQ(whole.x, -1);
    EXPECT_EQ(whole.y, -1);
    EXPECT_EQ(whole, PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE(""), -1, -1));

    const std::vector<PE_HS_ID> ids = {PE_HS_ID(),           whole,          PE_HS_ID(u0, tsd),
                                       PE_HS_ID(u0, tsd, 0, 0), PE_HS_ID(u0, tsd, 1, 0), PE_HS_ID(u0, tsd, 0, 1)};
    std::unordered_map<PE_HS_ID, double> values;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // Compares all 36 ordered pairs, so an id must equal itself and none of the others.
        for (size_t j = 0; j < ids.size(); ++j)
            EXPECT_EQ(ids[i] == ids[j], i == j) << i << " " << j;
        values[ids[i]] = double(i);
    }
    EXPECT_EQ(values.size(), ids.size());
    // The key is built anew from texts, so it is found by content; it matches the id at index 4.
    EXPECT_EQ(values.at(PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE("TSD_1"), 1, 0)), 4.0);
}

TEST(PeHsId, TextNamesTheSetParts)
{
    const PE_GLOBAL_HEAT_SOURCE u1("u1");
    EXPECT_EQ(PE_HS_ID(u1, PE_LOCAL_HEAT_SOURCE()).to_string(), "u1");
    EXPECT_EQ(PE_HS_ID(u1, PE_LOCAL_HEAT_SOURCE("TSD_1")).to_string(), "u1:TSD_1");
    EXPECT_EQ(PE_HS_ID(u1, PE_LOCAL_HEAT_SOURCE(), 2, 3).to_string(), "u1(2,3)");
    // One coordinate other than -1 is enough for the cell to be printed; it is left out when both
    // are -1.
    EXPECT_EQ(PE_HS_ID(u1, PE_LOCAL_HEAT_SOURCE("b"), 0, -1).to_string(), "u1:b(0,-1)");
}

TEST(PeHsId, CellsOfOneDieAreDifferentKeys)
{
    // The second generation's heat sources: one die, no local name, a grid
    // cell each.
    const PE_GLOBAL_HEAT_SOURCE die("u1");
    std::unordered_map<PE_HS_ID, double> temperatures;
    for (int x = 0; x < 3; ++x)
    {
        for (int y = 0; y < 3; ++y)
            temperatures[PE_HS_ID(die, PE_LOCAL_HEAT_SOURCE_INVALID, x, y)] = 10.0 * x + y;
    }
    // The die without a cell is a key of its own, which makes 9 + 1 = 10 entries.
    temperatures[PE_HS_ID(die, PE_LOCAL_HEAT_SOURCE_INVALID)] = -1.0;
    EXPECT_EQ(temperatures.size(), 10U);
    EXPECT_EQ(temperatures.at(PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u1"), PE_LOCAL_HEAT_SOURCE(""), 2, 1)), 21.0);
    EXPECT_EQ(temperatures.at(PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u1"), PE_LOCAL_HEAT_SOURCE(""), 1, 2)), 12.0);
}
