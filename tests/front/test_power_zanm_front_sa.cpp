// The standalone front end loads as its host program loads it.

#include <dlfcn.h>

#include <gtest/gtest.h>

TEST(PowerZanmFrontSa, LibraryLoadsWithAllItsSymbolsResolved)
{
    void* library = dlopen(WTR_FRONT_SA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // Names of the shared front-end code stay inside the library; the host
    // program reaches the command line and the about box.
    EXPECT_EQ(dlsym(library, "_Z9grv_fatalPKciS0_S0_"), nullptr);
    EXPECT_NE(dlsym(library, "_ZN23ZANM_CMDLINE_STANDALONE8instanceEv"), nullptr);
    EXPECT_NE(dlsym(library, "_ZN23ZANM_CMDLINE_STANDALONE7processER12QApplication"), nullptr);
    // The command line read before the application object exists.
    EXPECT_NE(dlsym(library, "_ZN23ZANM_CMDLINE_STANDALONE7processERK11QStringList"), nullptr);
    EXPECT_NE(dlsym(library, "_ZN9GRV_ABOUTC1EP7QWidget"), nullptr);
    EXPECT_EQ(dlclose(library), 0);
}
