# Compiler settings shared by every target of the project.

# Warnings are errors in our own code; call this on each of our targets.
function(wtr_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

if(WTR_SANITIZE)
  set(WTR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${WTR_SANITIZER_FLAGS})
  add_link_options(${WTR_SANITIZER_FLAGS})
endif()

# A platform stand-in: one shared library per outside library, built from every
# source in its folder. Headers are included as "<library>/<header>.h".
function(wtr_add_platform_library name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} SHARED ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  wtr_target_warnings(${name})
endfunction()
