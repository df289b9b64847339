// The standalone front end loads as its host program loads it.

#include <dlfcn.h>

#include <gtest/gtest.h>

TEST(PowerZanmFrontSa, LibraryLoadsWithAllItsSymbolsResolved)
{
    void* library = dlopen(WTR_FRONT_SA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // Names of the shared front-end code stay inside the library.
    EXPECT_EQ(dlsym(library, "_Z9grv_fatalPKciS0_S0_"), nullptr);
    EXPECT_EQ(dlclose(library), 0);
}
