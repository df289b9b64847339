# Where an installation puts its files, and how the installed files find each
# other under whatever prefix they are installed (cmake --install --prefix).

include(GNUInstallDirs)

# The data folder of an installation, and the same folder seen from the
# library folder: the stand-in ksb_gen finds the data from the place it was
# loaded from, so the installed tree can be moved as a whole.
set(WTR_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/wattrel")
file(RELATIVE_PATH WTR_LIBRARY_TO_DATA_DIR "${CMAKE_INSTALL_FULL_LIBDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/wattrel")

# Installed libraries find the libraries beside them; installed programs find
# them through the path from the program folder to the library folder. Both
# hold for multiarch library folders (lib/x86_64-linux-gnu) too.
set(CMAKE_INSTALL_RPATH "$ORIGIN")
file(RELATIVE_PATH _wtr_program_to_library "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
set(WTR_PROGRAM_INSTALL_RPATH "$ORIGIN/${_wtr_program_to_library}")

# Installs one of our shared libraries into the library folder. The global
# property WTR_INSTALLED_LIBRARIES lists them (for the install check).
function(wtr_install_library target)
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set_property(GLOBAL APPEND PROPERTY WTR_INSTALLED_LIBRARIES ${target})
endfunction()

# Installs one of our programs into the program folder. Further arguments go
# to install(TARGETS), e.g. COMPONENT <name> EXCLUDE_FROM_ALL.
function(wtr_install_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${WTR_PROGRAM_INSTALL_RPATH}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${ARGN})
endfunction()

# The data files of data/, without the placeholders that keep empty folders in
# the repository.
function(wtr_install_data)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${WTR_INSTALL_DATA_DIR}
          PATTERN ".keep" EXCLUDE)
endfunction()
