# Every folder of the program is a library of its own that names the folders it uses, lowest
# first, and its sources see only what it names. No target has the repository root on its include
# path: the library's include root in the build tree holds one link per header of its own folder
# ("<root>/core/base/Size.h"), and the roots of the folders it uses arrive with them. Including a
# header of a folder that is not named, or that sits higher, fails to compile ("No such file").
# A header reached through a link looks for its own quoted includes next to the link, where only
# its folder's headers are, so `#include "../discovery/X.h"` in a header fails to compile too.
# Folders may only use folders declared before them, so the layers cannot form a cycle.
#
# Each folder is checked twice more while it builds:
# - a generated source includes every header of the folder, compiled with the folder's own
#   roots, so a header's wrong-way include fails even when only a higher folder includes it;
# - a scan of its sources and headers (CheckQuotedIncludes.cmake) fails on a quoted include that
#   the compiler would find next to a source file rather than through a root: one that climbs
#   out with "..", or one that reaches into a sub-folder that is a library of its own.
# Folders marked TOOLKIT_FREE (all of core/) compile with a folder of stand-in headers in front of
# the system ones: every X11, xcb, xkbcommon, Wayland and Qt header there is an #error.

set(PELLORA_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)
set(PELLORA_DECLARED_FOLDERS_FILE ${PELLORA_LAYERS_DIR}/declared-folders.txt)
set(PELLORA_QUOTED_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckQuotedIncludes.cmake)

# The target of a declared folder (or folder group) in `out`, empty when it is not declared yet.
function(pellora_folder_target folder out)
  get_property(target GLOBAL PROPERTY PELLORA_FOLDER_TARGET:${folder})
  set(${out} ${target} PARENT_SCOPE)
endfunction()

# The targets of `folders`, failing when one is not declared before `user`.
function(pellora_used_targets user out)
  set(targets "")
  foreach(used IN LISTS ARGN)
    pellora_folder_target(${used} target)
    if(NOT target)
      message(FATAL_ERROR "${user} uses ${used}, which is not declared below it")
    endif()
    list(APPEND targets ${target})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The include root of `target`: one link per header in `<root>/<spelled>/`.
function(pellora_include_root target spelled scope)
  set(root ${PELLORA_LAYERS_DIR}/include-roots/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${spelled})
  foreach(header IN LISTS ARGN)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${spelled}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A generated source that includes every header of the folder with the folder's own roots.
function(pellora_header_check target spelled toolkit_free)
  set(headers ${ARGN})
  if(NOT headers)
    return()
  endif()
  set(text "")
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    string(APPEND text "#include \"${spelled}/${name}\"\n")
  endforeach()
  set(check ${PELLORA_LAYERS_DIR}/header-check/${target}.cpp)
  file(CONFIGURE OUTPUT ${check} CONTENT "${text}" @ONLY)
  add_library(${target}_headers OBJECT ${check})
  target_link_libraries(${target}_headers PRIVATE ${target})
  if(toolkit_free)
    pellora_toolkit_free_headers(stand_ins)
    target_include_directories(${target}_headers BEFORE PRIVATE ${stand_ins})
  endif()
endfunction()

# The build-time scan of the folder's quoted includes; `target` waits for it.
function(pellora_quoted_include_check target folder)
  set(files ${ARGN})
  if(NOT files)
    return()
  endif()
  set(base ${PELLORA_LAYERS_DIR}/quoted-includes/${target})
  string(JOIN "\n" text ${files})
  file(CONFIGURE OUTPUT ${base}.files CONTENT "${text}\n" @ONLY)
  add_custom_command(OUTPUT ${base}.checked
    COMMAND ${CMAKE_COMMAND} -DFILES=${base}.files -DFOLDERS=${PELLORA_DECLARED_FOLDERS_FILE}
            -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${base}.checked -P ${PELLORA_QUOTED_INCLUDE_CHECK}
    DEPENDS ${files} ${base}.files ${PELLORA_DECLARED_FOLDERS_FILE} ${PELLORA_QUOTED_INCLUDE_CHECK}
    COMMENT "Checking the quoted includes of ${folder}/"
    VERBATIM)
  add_custom_target(${target}_quoted_includes DEPENDS ${base}.checked)
  add_dependencies(${target} ${target}_quoted_includes)
endfunction()

# pellora_folder(<folder>                  a folder of the repository, e.g. core/base
#   [TARGET <name>]                         default: pellora_<folder with "_" for "/">
#   [SPELLED <path>]                        how include lines name the folder; default <folder>
#   [PROGRAM]                               an executable of the folder's sources, not a library
#   [EXCLUDE <file>...]                     sources of the folder that another target builds
#   [AUTOMOC] [TOOLKIT_FREE]
#   [USES <folder>...]                      declared folders it uses, lowest first
#   [PUBLIC_LIBRARIES <lib>...] [PRIVATE_LIBRARIES <lib>...])
function(pellora_folder folder)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "PROGRAM;AUTOMOC;TOOLKIT_FREE" "TARGET;SPELLED"
    "USES;EXCLUDE;PUBLIC_LIBRARIES;PRIVATE_LIBRARIES")
  string(REPLACE "/" "_" target "pellora_${folder}")
  if(ARG_TARGET)
    set(target ${ARG_TARGET})
  endif()
  set(spelled ${folder})
  if(ARG_SPELLED)
    set(spelled ${ARG_SPELLED})
  endif()
  set(source_dir ${PROJECT_SOURCE_DIR}/${folder})
  if(NOT IS_DIRECTORY ${source_dir})
    message(FATAL_ERROR "${folder} is declared but is no folder")
  endif()

  file(GLOB sources CONFIGURE_DEPENDS ${source_dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${source_dir}/*.h)
  set(checked ${sources} ${headers})
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${source_dir}/${excluded})
  endforeach()
  pellora_used_targets(${folder} used_targets ${ARG_USES})

  if(ARG_PROGRAM)
    add_executable(${target} ${sources})
    set(scope PRIVATE)
  elseif(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
    if(ARG_PRIVATE_LIBRARIES OR ARG_TOOLKIT_FREE OR ARG_AUTOMOC)
      message(FATAL_ERROR "${folder} has no sources to build with private settings")
    endif()
  endif()
  pellora_include_root(${target} ${spelled} ${scope} ${headers})
  target_link_libraries(${target} ${scope} ${used_targets} ${ARG_PUBLIC_LIBRARIES})
  if(ARG_PRIVATE_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_LIBRARIES})
  endif()
  if(ARG_AUTOMOC)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  if(ARG_TOOLKIT_FREE)
    pellora_toolkit_free_headers(stand_ins)
    target_include_directories(${target} BEFORE PRIVATE ${stand_ins})
  elseif(sources)
    pellora_reuse_qt_headers(${target})
  endif()

  if(NOT ARG_PROGRAM)
    pellora_header_check(${target} ${spelled} "${ARG_TOOLKIT_FREE}" ${headers})
  elseif(headers)
    message(FATAL_ERROR "${folder} is a program: its headers belong in a library folder")
  endif()
  pellora_quoted_include_check(${target} ${folder} ${checked})

  set_property(GLOBAL APPEND PROPERTY PELLORA_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY PELLORA_FOLDER_TARGET:${folder} ${target})
endfunction()

# A name for several declared folders at once, for those that use them all (the layers above
# core use `core`; the program's composition and the tests use `platform`).
function(pellora_folder_group name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "TARGET" "FOLDERS;LIBRARIES")
  pellora_used_targets(${name} targets ${ARG_FOLDERS})
  add_library(${ARG_TARGET} INTERFACE)
  target_link_libraries(${ARG_TARGET} INTERFACE ${targets} ${ARG_LIBRARIES})
  set_property(GLOBAL PROPERTY PELLORA_FOLDER_TARGET:${name} ${ARG_TARGET})
endfunction()

# Stand-in headers of the toolkits (X11, xcb, xkbcommon, Wayland, Qt), each an #error, in two
# folders: by their paths (<X11/Xlib.h>, <QtCore/QString>), and by the names alone that a folder
# linking Qt would find a module's headers by (<QString>, <QtCore>). The folders' names are put
# in `out`. Made once per build folder, again when the system's set of those headers changes.
function(pellora_toolkit_free_headers out)
  set(dir ${PELLORA_LAYERS_DIR}/toolkit-free)
  set(${out} ${dir}/paths ${dir}/names PARENT_SCOPE)
  get_property(done GLOBAL PROPERTY PELLORA_TOOLKIT_FREE_HEADERS_DONE)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY PELLORA_TOOLKIT_FREE_HEADERS_DONE TRUE)

  set(search_dirs ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  set(names "")
  if(QT6_INSTALL_PREFIX AND QT6_INSTALL_HEADERS)
    set(qt_headers ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS})
    list(APPEND search_dirs ${qt_headers})
    file(GLOB module_headers LIST_DIRECTORIES false ${qt_headers}/Qt*/*)
    foreach(header IN LISTS module_headers)
      get_filename_component(name ${header} NAME)
      list(APPEND names ${name})
    endforeach()
  endif()
  set(paths "")
  foreach(search_dir IN LISTS search_dirs)
    file(GLOB_RECURSE found RELATIVE ${search_dir}
      ${search_dir}/X11/* ${search_dir}/xcb/* ${search_dir}/xkbcommon/* ${search_dir}/wayland-*
      ${search_dir}/qt6/* ${search_dir}/Qt*/*)
    list(APPEND paths ${found})
  endforeach()
  list(REMOVE_DUPLICATES paths)
  list(REMOVE_DUPLICATES names)
  string(SHA256 signature "${paths}|${names}")
  if(EXISTS ${dir}/signature.txt)
    file(READ ${dir}/signature.txt previous)
    if(previous STREQUAL signature)
      return()
    endif()
  endif()
  file(REMOVE_RECURSE ${dir})
  set(text "#error \"core/ is toolkit-free: no X11, xcb, Wayland or Qt header compiles here. \
A platform interface is a port in core/ports/; its Linux side lives in platform/.\"\n")
  foreach(header IN LISTS paths)
    file(WRITE ${dir}/paths/${header} "${text}")
  endforeach()
  foreach(header IN LISTS names)
    file(WRITE ${dir}/names/${header} "${text}")
  endforeach()
  file(WRITE ${dir}/signature.txt "${signature}")
endfunction()

# After every folder is declared: a folder of `tops` that holds sources or headers but was left
# out would be built by nobody and checked by nothing. Also writes the list of declared folders
# that the scan of quoted includes reads.
function(pellora_check_every_folder_declared)
  get_property(declared GLOBAL PROPERTY PELLORA_FOLDERS)
  foreach(top IN LISTS ARGN)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/${top}/*)
    foreach(entry IN ITEMS ${top} ${entries})
      if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${entry} OR entry IN_LIST declared)
        continue()
      endif()
      file(GLOB code ${PROJECT_SOURCE_DIR}/${entry}/*.cpp ${PROJECT_SOURCE_DIR}/${entry}/*.h)
      if(code)
        message(FATAL_ERROR "${entry}/ is no library: declare it with pellora_folder in the "
                            "CMakeLists.txt of the folder above it")
      endif()
    endforeach()
  endforeach()
  string(JOIN "\n" text ${declared})
  file(CONFIGURE OUTPUT ${PELLORA_DECLARED_FOLDERS_FILE} CONTENT "${text}\n" @ONLY)
endfunction()
