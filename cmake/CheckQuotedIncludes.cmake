# cmake -DFILES=<list> -DFOLDERS=<list> -DROOT=<repository> -DSTAMP=<file>
#       -P CheckQuotedIncludes.cmake
#
# A quoted include is looked for next to the including file before any include root, so a source
# file can reach past the roots that keep the layers apart: `#include "../discovery/X.h"` from
# core/base/ or `#include "views/panel/X.h"` from app/ would compile. This scan fails on both
# kinds in the files listed in FILES (one path a line): a quoted include with a ".." component,
# and one that names a file in another declared folder (FOLDERS, repository-relative, one a line)
# by a path relative to the including file. On success it touches STAMP.

cmake_minimum_required(VERSION 3.25)
file(STRINGS ${FILES} files)
file(STRINGS ${FOLDERS} folders)

# The line number of the first line of `file` that is `line`, in `out`.
function(line_number file line out)
  file(READ ${file} content)
  string(FIND "${content}" "${line}" position)
  string(SUBSTRING "${content}" 0 ${position} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks count)
  math(EXPR number "${count} + 1")
  set(${out} ${number} PARENT_SCOPE)
endfunction()

set(problems "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\"")
  get_filename_component(directory ${file} DIRECTORY)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    set(reason "")
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      set(reason "climbs out of its folder with \"..\"")
    elseif(included MATCHES "/" AND EXISTS ${directory}/${included})
      get_filename_component(reached ${directory}/${included} DIRECTORY)
      file(RELATIVE_PATH reached ${ROOT} ${reached})
      if(reached IN_LIST folders)
        set(reason "reaches into ${reached}/, a library of its own, past the include roots")
      endif()
    endif()
    if(reason)
      line_number(${file} "${line}" number)
      list(APPEND problems "${file}:${number}: error: #include \"${included}\" ${reason}: name \
the header from the repository root, and declare its folder in the USES of this folder if it \
is lower")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" report)
  # NOTICE prints the lines as they are, so that editors can follow "file:line:".
  message(NOTICE "${report}")
  message(FATAL_ERROR "A quoted include leaves its folder; see above.")
endif()
file(TOUCH ${STAMP})
