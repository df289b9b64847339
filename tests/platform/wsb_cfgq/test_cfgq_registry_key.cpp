/*
 * Stores, reads and removes values in a registry key, using a name full of separators, while a
 * scoped registry object is alive.
 */
#include "wsb_cfgq/cfgq_registry_key.h"

#include "host_state.h"

#include <gtest/gtest.h>

TEST(CfgqRegistryKey, ValuesAreKeptPerSubKeyUnderAnyName)
{
    const SCOPED_HOST_REGISTRY registry;
    const QString name = QStringLiteral("/opt/host/bin/tool\\x") + CFGQ_VFCQ_MRU_FILES;
    CFGQ_REGISTRY_KEY key(CFGQ_SUB_KEY_RECENT_FILES);
    // The preset 42 shows that a failed read leaves the caller's value untouched.
    QVariant value(42);
    EXPECT_FALSE(key.get_value(name, &value));
    EXPECT_EQ(value, QVariant(42));

    key.set_value(name, QStringList({"b.wtr", "a.wtr"}));
    ASSERT_TRUE(key.get_value(name, &value));
    EXPECT_EQ(value.toStringList(), QStringList({"b.wtr", "a.wtr"}));
    // Another key does not see it, nor does a name that differs in a folder.
    EXPECT_FALSE(CFGQ_REGISTRY_KEY(static_cast<CFGQ_SUB_KEY>(55)).get_value(name, &value));
    // Only the backslash before "x" became a slash, so separators must not be normalised.
    EXPECT_FALSE(key.get_value(QStringLiteral("/opt/host/bin/tool/x") + CFGQ_VFCQ_MRU_FILES, &value));

    key.remove_value(name);
    EXPECT_FALSE(key.get_value(name, &value));
}
