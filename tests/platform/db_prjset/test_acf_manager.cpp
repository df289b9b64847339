/*
 * Takes one project through opening, storing a setting, reading it without and with the read lock,
 * a refused lock and closing. The manager is reached through static calls, so the steps share it
 * and depend on their order.
 */
#include "db_prjset/acf_manager.h"

#include <gtest/gtest.h>

TEST(AcfManager, SettingsAreReadableOnlyUnderAReadLock)
{
    EXPECT_EQ(ACF_MANAGER::get_acf_manager(), nullptr);
    ACF_MANAGER& manager = ACF_MANAGER::open_project(DEV_FAMILY_SERENTA);
    EXPECT_EQ(ACF_MANAGER::get_acf_manager(), &manager);
    EXPECT_EQ(manager.get_project_family_enum(), DEV_FAMILY_SERENTA);
    manager.set_value(ACF_WTR_EXPORT_FILE_V2, "top.mwtr");

    // The value is already stored, so the empty result here comes from the missing lock.
    EXPECT_EQ(acf_get_value(ACF_WTR_EXPORT_FILE_V2, &manager, "", nullptr, nullptr, nullptr), "");
    ASSERT_TRUE(manager.read_lock(true));
    EXPECT_TRUE(manager.is_read_locked());
    EXPECT_EQ(acf_get_value(ACF_WTR_EXPORT_FILE_V2, &manager, "", nullptr, nullptr, nullptr), "top.mwtr");
    EXPECT_EQ(acf_get_value(ACF_WTR_EXPORT_FILE, &manager, "", nullptr, nullptr, nullptr), "");
    EXPECT_EQ(acf_get_value(ACF_WTR_EXPORT_FILE_V2, &manager, "other", nullptr, nullptr, nullptr), "");
    manager.read_unlock();
    EXPECT_FALSE(manager.is_read_locked());

    manager.set_read_lock_available(false);
    EXPECT_FALSE(manager.read_lock(true));
    EXPECT_FALSE(manager.is_read_locked());
    // Still 1 after two attempts: the granted lock counts, the refused one does not.
    EXPECT_EQ(manager.read_locks_taken(), 1);

    // A project opened again starts afresh.
    EXPECT_EQ(ACF_MANAGER::open_project(DEV_FAMILY_TALVEX10).value(ACF_WTR_EXPORT_FILE_V2), "");
    ACF_MANAGER::close_project();
    EXPECT_EQ(ACF_MANAGER::get_acf_manager(), nullptr);
}
