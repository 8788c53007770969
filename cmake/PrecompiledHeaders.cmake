# Reading Qt's and GoogleTest's headers is most of what compiling one of our sources costs, so
# the libraries and suites that use them share precompiled sets: one of Qt's widgets for the
# program's Qt folders, and two for the suites (in tests/CMakeLists.txt). A set is made once by a
# donor target and reused by every target of its kind. The compiler takes a set only for sources
# compiled with the flags and macros it was made with, and reads the headers themselves
# otherwise, so a target that differs is slower, never wrong; the donors therefore carry the
# settings their users share, and the users take them.

set(PELLORA_STANDARD_HEADERS <chrono> <filesystem> <functional> <map> <memory> <optional>
  <string> <vector>)
set(PELLORA_QT_HEADERS <QApplication> <QPainter> <QWidget>)

# Whether `target` links `library`, itself or through the libraries it links.
function(pellora_links target library result)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
    if(current STREQUAL library)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${current} ${property})
      if(libraries)
        list(APPEND pending ${libraries})
      endif()
    endforeach()
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# A program folder's target that links Qt reuses the set of Qt's widgets, made the first time.
function(pellora_reuse_qt_headers target)
  pellora_links(${target} Qt6::Core qt)
  if(NOT qt)
    return()
  endif()
  if(NOT TARGET pellora_qt_headers)
    set(source ${PELLORA_LAYERS_DIR}/precompiled/QtHeaders.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Makes the precompiled headers of the Qt folders.\n")
    add_library(pellora_qt_headers OBJECT ${source})
    target_link_libraries(pellora_qt_headers PRIVATE Qt6::Widgets)
    target_compile_definitions(pellora_qt_headers PRIVATE QT_NO_KEYWORDS)
    target_precompile_headers(pellora_qt_headers PRIVATE ${PELLORA_STANDARD_HEADERS}
      ${PELLORA_QT_HEADERS})
  endif()
  # The program names no Qt keyword macros (it writes Q_EMIT), and its ports and fakes have
  # members named like them.
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  target_link_libraries(${target} PRIVATE Qt6::Widgets)
  target_precompile_headers(${target} REUSE_FROM pellora_qt_headers)
endfunction()
