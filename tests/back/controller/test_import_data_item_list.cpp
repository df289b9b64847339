#include "import_data_item_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace
{
struct ITEM
{
    explicit ITEM(uint32_t at) : index(at), check(at * 2654435761u) {}
    uint32_t index;
    uint32_t check;
};

// Every item holds its own index, whichever chunk it lies in.
void expect_items(const IMPORT_DATA_ITEM_LIST<ITEM>& list, std::size_t size)
{
    ASSERT_EQ(list.size(), size);
    for (std::size_t at = 0; at < size; ++at)
    {
        const ITEM& item = list[at];
        ASSERT_EQ(item.index, at);
        ASSERT_EQ(item.check, static_cast<uint32_t>(at * 2654435761u));
    }
}
} // namespace

// Sizes at and around the ends of the growing chunks and of the first chunks
// of full size; copies and moves hold the same items and can grow on.
TEST(ImportDataItemList, ItemsKeepTheirPlacesAcrossChunks)
{
    for (const std::size_t size :
         {std::size_t(0), std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(65), std::size_t(191),
          std::size_t(192), std::size_t(65471), std::size_t(65472), std::size_t(65473), std::size_t(65472 + 32768),
          std::size_t(65472 + 32768 + 1), std::size_t(200000)})
    {
        SCOPED_TRACE(size);
        IMPORT_DATA_ITEM_LIST<ITEM> list;
        for (std::size_t at = 0; at < size; ++at)
            list.emplace_back(static_cast<uint32_t>(at));
        expect_items(list, size);

        IMPORT_DATA_ITEM_LIST<ITEM> copy(list);
        expect_items(copy, size);
        copy.emplace_back(static_cast<uint32_t>(size));
        expect_items(copy, size + 1);
        expect_items(list, size);

        IMPORT_DATA_ITEM_LIST<ITEM> moved(std::move(list));
        EXPECT_TRUE(list.empty());
        moved.emplace_back(static_cast<uint32_t>(size));
        expect_items(moved, size + 1);

        list = copy;
        expect_items(list, size + 1);
        list.clear();
        EXPECT_TRUE(list.empty());
        list.emplace_back(0u);
        expect_items(list, 1);
    }
}
