cmake_minimum_required(VERSION 3.16)
# Checks the front end's layering by its include lines:
# - the front end reaches the back end only through the controller's exported
#   interface and the few back-end names that it may use besides
#   (front_end_terms.h: the design files' formats and tokens, the family a
#   design file names, the keys of two settings, and the names of dropdown
#   cells' lists);
# - the group models do not include the views;
# - the bottom layer (front/bottom) includes neither the group models nor the
#   views: the instance gets its group models from a factory handed down.
# Run as: cmake -DSOURCE_DIR=<project> -P check_includes.cmake
set(_allowed_back_headers controller.h zan_family.h front_end_terms.h)

file(GLOB_RECURSE _back_headers RELATIVE ${SOURCE_DIR}/back ${SOURCE_DIR}/back/*.h)
set(_back_names)
foreach(_header IN LISTS _back_headers)
  get_filename_component(_name ${_header} NAME)
  list(APPEND _back_names ${_name})
endforeach()
# The names of a folder's headers, including those generated from its
# designer forms (ui_<form>.h).
function(_header_names folder out)
  file(GLOB_RECURSE _headers ${folder}/*.h)
  file(GLOB_RECURSE _forms ${folder}/*.ui)
  set(_names)
  foreach(_header IN LISTS _headers)
    get_filename_component(_name ${_header} NAME)
    list(APPEND _names ${_name})
  endforeach()
  foreach(_form IN LISTS _forms)
    get_filename_component(_name ${_form} NAME_WE)
    list(APPEND _names ui_${_name}.h)
  endforeach()
  set(${out} ${_names} PARENT_SCOPE)
endfunction()
_header_names(${SOURCE_DIR}/front/views _view_names)
_header_names(${SOURCE_DIR}/front/models _model_names)

set(_failures)
file(GLOB_RECURSE _front_files ${SOURCE_DIR}/front/*.h ${SOURCE_DIR}/front/*.cpp
  ${SOURCE_DIR}/launcher/*.h ${SOURCE_DIR}/launcher/*.cpp)
foreach(_file IN LISTS _front_files)
  file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  file(RELATIVE_PATH _relative ${SOURCE_DIR} ${_file})
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" _included "${_line}")
    get_filename_component(_name ${_included} NAME)
    if(_name IN_LIST _back_names AND NOT _name IN_LIST _allowed_back_headers)
      list(APPEND _failures "${_relative} includes the back end's ${_included}")
    endif()
    if(_relative MATCHES "^front/(models|bottom)/" AND _name IN_LIST _view_names)
      list(APPEND _failures "${_relative} includes the view ${_included}")
    endif()
    if(_relative MATCHES "^front/bottom/" AND _name IN_LIST _model_names)
      list(APPEND _failures "${_relative} includes the group model ${_included}")
    endif()
  endforeach()
endforeach()

if(_failures)
  list(JOIN _failures "\n  " _text)
  message(FATAL_ERROR "Layering of the front end broken:\n  ${_text}")
endif()
