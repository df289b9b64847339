# Unity builds: with WTR_UNITY_BUILD, the sources of a target are compiled a
# few at a time as one translation unit, so that the headers they share are
# parsed once per group instead of once per file (the test command and CI turn
# it on: a build from scratch is much shorter). It is off by
# default: a developer's rebuild after an edit recompiles the edited file's
# whole group, and the ordinary build of every file on its own is the one that
# shows a missing include.
#
# Files of one group share one translation unit, so names a file keeps to
# itself (anonymous namespaces, static functions and constants, its own
# classes, macros) must not meet the same name in another file of the group.
# The groups are formed when the project is configured: each file goes into
# the first group that has room and none of its names; a file whose names meet
# those of every open group starts a new one. The names are those the file
# declares at the start of a line (the layout of .clang-format puts every
# declaration of file or namespace scope there), unqualified: "Type
# CLASS::member(" defines a member, not a name of its own. Reading them this
# way may take a line of text for a declaration, which only keeps two files
# apart that could have shared a group.
option(WTR_UNITY_BUILD "Compile the project's sources in groups of a few files each (unity build)" OFF)
set(WTR_UNITY_BUILD_BATCH_SIZE 8 CACHE STRING "Largest number of source files compiled as one unity group")

# The names a source declares at file or namespace scope, in <out>.
function(_wtr_unity_file_names file out)
  file(READ "${file}" _text)
  # List separators and brackets of the text must not split or join the lines
  # below; the names never contain them.
  string(REPLACE ";" " " _text "${_text}")
  string(REPLACE "[" "" _text "${_text}")
  string(REPLACE "]" "" _text "${_text}")
  string(REPLACE "\\" " " _text "${_text}")
  string(REGEX MATCHALL "\n[A-Za-z_#][^\n]*" _lines "${_text}")
  set(_names)
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "[ ]*//.*$" "" _line "${_line}")
    string(STRIP "${_line}" _line)
    if(_line MATCHES "^#[ ]*define[ ]+([A-Za-z_0-9]+)")
      list(APPEND _names "macro.${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^(#|namespace|using namespace|template|extern|TEST|TYPED_TEST|INSTANTIATE_|REGISTER_|Q_)")
      # Not a declaration of a name of its own.
    elseif(_line MATCHES "^MATCHER[A-Z_0-9]*[(]([A-Za-z_0-9]+)")
      list(APPEND _names "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^(struct|class|union|enum class|enum struct|enum)[ ]+([A-Za-z_0-9]+)")
      list(APPEND _names "${CMAKE_MATCH_2}")
    elseif(_line MATCHES "^using[ ]+([A-Za-z_0-9]+)[ ]*=")
      list(APPEND _names "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^typedef.*[^A-Za-z_0-9]([A-Za-z_][A-Za-z_0-9]*)[ ]*$")
      list(APPEND _names "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^([^(={]*[^(={:~A-Za-z_0-9])?([A-Za-z_][A-Za-z_0-9]*)[ ]*[(={]")
      # The name before the first parenthesis, initializer or brace.
      list(APPEND _names "${CMAKE_MATCH_2}")
    elseif(_line MATCHES "^[^(={]*[^(={:~A-Za-z_0-9]([A-Za-z_][A-Za-z_0-9]*)$")
      # A variable declared without an initializer.
      list(APPEND _names "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "[ >*&]([A-Za-z_][A-Za-z_0-9]*)[ ]*[(]")
      # A function whose return type holds a parenthesis of its own.
      list(APPEND _names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _names)
  set(${out} "${_names}" PARENT_SCOPE)
endfunction()

# wtr_target_unity_build(<target>): with WTR_UNITY_BUILD, compiles the target's
# C++ sources in groups of up to WTR_UNITY_BUILD_BATCH_SIZE files whose names
# do not meet. Sources added to the target later are compiled on their own.
function(wtr_target_unity_build target)
  if(NOT WTR_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set(_groups 0)
  foreach(_source IN LISTS _sources)
    if(NOT _source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(_path "${_source}" ABSOLUTE BASE_DIR "${_source_dir}")
    _wtr_unity_file_names("${_path}" _names)
    # The first group with room and none of the names.
    set(_chosen)
    set(_group 0)
    while(NOT _chosen AND _group LESS _groups)
      math(EXPR _group "${_group} + 1")
      if(_size_${_group} GREATER_EQUAL WTR_UNITY_BUILD_BATCH_SIZE)
        continue()
      endif()
      set(_free TRUE)
      foreach(_name IN LISTS _names)
        if(DEFINED _name_${_group}_${_name})
          set(_free FALSE)
          break()
        endif()
      endforeach()
      if(_free)
        set(_chosen ${_group})
      endif()
    endwhile()
    if(NOT _chosen)
      math(EXPR _groups "${_groups} + 1")
      set(_chosen ${_groups})
      set(_size_${_chosen} 0)
    endif()
    math(EXPR _size_${_chosen} "${_size_${_chosen}} + 1")
    foreach(_name IN LISTS _names)
      set(_name_${_chosen}_${_name} TRUE)
    endforeach()
    set_property(SOURCE "${_path}" TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${target}_${_chosen}")
  endforeach()
endfunction()
