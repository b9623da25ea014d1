# Copies a resource pack without one of its files, for a session on a pack that lacks it:
# the file goes, and so does its entry in the copy's pack.json, so that the copy is a
# whole pack that simply has no such file.
#
#   cmake -DPACK=<pack folder> -DOUT=<copy> -DWITHOUT=<path inside the pack> -P pack_without.cmake

foreach(required PACK OUT WITHOUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "pack_without.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT}")
file(COPY "${PACK}/" DESTINATION "${OUT}" PATTERN pack.json EXCLUDE)
if(NOT EXISTS "${OUT}/${WITHOUT}")
  message(FATAL_ERROR "the pack ${PACK} has no ${WITHOUT}")
endif()
file(REMOVE "${OUT}/${WITHOUT}")

file(READ "${PACK}/pack.json" marker)
string(JSON count LENGTH "${marker}" files)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON entry GET "${marker}" files ${i})
  if(entry STREQUAL WITHOUT)
    string(JSON marker REMOVE "${marker}" files ${i})
    break()
  endif()
endforeach()
# Written last, as the content build does: a copy cut short has no marker.
file(WRITE "${OUT}/pack.json" "${marker}\n")
