# Compiler settings shared by every target of the project.

# The warnings of our own code; call this on each of our targets. With
# WTR_WERROR they are errors (the test command and CI turn it on; a build with
# a newer compiler may meet new warnings and still finish without it).
function(wtr_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(WTR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# libFuzzer needs every library it runs through instrumented for coverage.
if(WTR_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WTR_SANITIZE)
  set(WTR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${WTR_SANITIZER_FLAGS})
  add_link_options(${WTR_SANITIZER_FLAGS})
endif()

# A platform stand-in: one shared library per outside library, built from every
# source in its folder and installed beside the back end. Headers are included
# as "<library>/<header>.h".
function(wtr_add_platform_library name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} SHARED ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  wtr_target_warnings(${name})
  wtr_target_unity_build(${name})
  wtr_install_library(${name})
endfunction()
