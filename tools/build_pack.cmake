# cmake -DCONTENT=dir -DPACK=dir -DVERSION=x -DSTORIES_BASE=url -DSTORIES_PAGE=name -P build_pack.cmake
# Copies the authored files that are used as they are (texts, tables, web pages) into the
# pack, writes where the stories pages are (Cube/stories.json), and writes the pack's marker
# last, so that a half-built pack is never taken for a whole one.
# It runs after the pack's other steps (pictures, fonts, sounds, voices: tools/CMakeLists.txt).

file(REMOVE ${PACK}/pack.json)
file(MAKE_DIRECTORY ${PACK})
file(GLOB_RECURSE texts RELATIVE ${CONTENT} ${CONTENT}/*.json ${CONTENT}/*.txt ${CONTENT}/*.html)
# The story texts reach the pack with their keyframes from the voice step instead.
list(FILTER texts EXCLUDE REGEX "^Text Story/")
foreach(rel IN LISTS texts)
  get_filename_component(dir ${rel} DIRECTORY)
  file(COPY ${CONTENT}/${rel} DESTINATION ${PACK}/${dir})
endforeach()
file(WRITE ${PACK}/Cube/stories.json "{ \"base\": \"${STORIES_BASE}\", \"page\": \"${STORIES_PAGE}\" }\n")

# The marker lists every file of the pack, so that a program can tell a pack that lost files
# (an interrupted copy, a broken install) from a whole one. The fonts are left out: the
# program also finds them where the system's font packages put them, and an installed pack
# holds none of its own.
file(GLOB_RECURSE files RELATIVE ${PACK} ${PACK}/*)
list(FILTER files EXCLUDE REGEX "^pack\\.json$|\\.part$|^Fonts/")
list(SORT files)
set(listing "")
foreach(rel IN LISTS files)
  string(APPEND listing ",\n    \"${rel}\"")
endforeach()
string(REGEX REPLACE "^," "" listing "${listing}")
file(WRITE ${PACK}/pack.json.part "{\n  \"name\": \"tavik\",\n  \"version\": \"${VERSION}\",\n  \"files\": [${listing}\n  ]\n}\n")
file(RENAME ${PACK}/pack.json.part ${PACK}/pack.json)
