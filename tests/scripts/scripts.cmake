# Scripted sessions: the program itself runs each script headless on its own settings
# folder under the build tree, through run_script.cmake, which fixes the locale and checks
# the exit status and the output. All carry the label "script".

set(TAVIK_SESSIONS_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(TAVIK_SESSIONS_DATA ${CMAKE_CURRENT_BINARY_DIR}/sessions)

# tavik_session(NAME [SCRIPT file.tavik] [LANG locale] [DATA folder] [KEEP_DATA]
#               [STATUS n] [OUTPUT regex] [FORBID regex] [SETTINGS regex]
#               [ARGS program arguments...] [PROPERTIES test properties...])
# DATA defaults to NAME; KEEP_DATA starts on the folder as an earlier session left it.
function(tavik_session name)
  cmake_parse_arguments(PARSE_ARGV 1 S "KEEP_DATA" "SCRIPT;LANG;DATA;STATUS;OUTPUT;FORBID;SETTINGS"
                        "ARGS;PROPERTIES")
  if(NOT S_DATA)
    set(S_DATA ${name})
  endif()
  if(NOT DEFINED S_STATUS)
    set(S_STATUS 0)
  endif()
  set(defs -DTAVIK=$<TARGET_FILE:tavik> -DDATA_DIR=${TAVIK_SESSIONS_DATA}/${S_DATA} -DEXPECT_STATUS=${S_STATUS})
  if(S_SCRIPT)
    list(APPEND defs -DSCRIPT=${TAVIK_SESSIONS_SOURCE}/${S_SCRIPT})
  endif()
  if(S_LANG)
    list(APPEND defs -DSESSION_LANG=${S_LANG})
  endif()
  if(S_KEEP_DATA)
    list(APPEND defs -DKEEP_DATA=ON)
  endif()
  foreach(check OUTPUT FORBID SETTINGS)
    if(DEFINED S_${check})
      set(var ${check})
      if(check STREQUAL "OUTPUT")
        set(var EXPECT_OUTPUT)
      elseif(check STREQUAL "FORBID")
        set(var FORBID_OUTPUT)
      endif()
      list(APPEND defs "-D${var}=${S_${check}}")
    endif()
  endforeach()
  add_test(NAME script.${name}
           COMMAND ${CMAKE_COMMAND} ${defs} -P ${TAVIK_SESSIONS_SOURCE}/run_script.cmake -- ${S_ARGS})
  set_tests_properties(script.${name} PROPERTIES LABELS script TIMEOUT 120 ${S_PROPERTIES})
endfunction()

# ---- start-up on an empty settings folder, per system language ----
tavik_session(startup_spanish SCRIPT startup_spanish.tavik LANG es_ES.UTF-8
              SETTINGS [[^{"LANGUAGE":{"text":"ES"},"SOUND_MODE":{"int":1}}$]])
tavik_session(startup_english SCRIPT startup_english.tavik LANG en_US.UTF-8
              SETTINGS [[^{"LANGUAGE":{"text":"EN"},"SOUND_MODE":{"int":1}}$]])
# The machine's own locale must not leak in: these would make the run Spanish.
set_tests_properties(script.startup_english PROPERTIES
                     ENVIRONMENT "LANGUAGE=es:fr;LC_ALL=es_ES.UTF-8;LC_MESSAGES=es_ES.UTF-8")
tavik_session(startup_french SCRIPT startup_default.tavik LANG fr_FR.UTF-8
              SETTINGS [[^{"LANGUAGE":{"text":"EN"},"SOUND_MODE":{"int":1}}$]])
tavik_session(startup_c_locale SCRIPT startup_default.tavik LANG C
              SETTINGS [[^{"LANGUAGE":{"text":"EN"},"SOUND_MODE":{"int":1}}$]])

# ---- a second start on the same settings: no detection ----
tavik_session(second_start_first SCRIPT startup_spanish.tavik LANG es_ES.UTF-8 DATA second_start
              PROPERTIES FIXTURES_SETUP second_start_settings)
tavik_session(second_start SCRIPT second_start.tavik LANG es_ES.UTF-8 DATA second_start KEEP_DATA
              FORBID "DetectLanguage"
              PROPERTIES FIXTURES_REQUIRED second_start_settings)

# ---- the first scene loaded again ----
tavik_session(reload_main SCRIPT reload_main.tavik LANG es_ES.UTF-8)

# ---- settings stored before the start ----
tavik_session(stored_prefs SCRIPT stored_prefs.tavik LANG es_ES.UTF-8
              SETTINGS [[^{"LANGUAGE":{"text":"EN"},"NARRATION_MODE ":{"int":2},"SOUND_MODE":{"int":2},"VIEWED_AR_HUB":{"int":1}}$]])

# ---- the runner's own failures and refusals ----
tavik_session(fails_expectation SCRIPT fails_expectation.tavik LANG es_ES.UTF-8 STATUS 1
              OUTPUT [[failed at line 6: expect-pref NARRATION_MODE 2: "NARRATION_MODE" is not stored]])
tavik_session(refused_unknown_command SCRIPT refused_unknown_command.tavik LANG es_ES.UTF-8 STATUS 2
              OUTPUT "refused: line 4: unknown command 'jump'" FORBID "DetectLanguage|HAVE_CUBE")
tavik_session(refused_bad_argument SCRIPT refused_bad_argument.tavik LANG es_ES.UTF-8 STATUS 2
              OUTPUT [[refused: line 3: wait: not a number of seconds: "soon"]] FORBID "DetectLanguage|HAVE_CUBE")

# ---- the command line ----
tavik_session(unknown_flag SCRIPT startup_spanish.tavik LANG es_ES.UTF-8 STATUS 2 ARGS --bogus
              OUTPUT "tavik: unknown option '--bogus'.*usage: tavik" FORBID "DetectLanguage")
tavik_session(flag_without_value SCRIPT startup_spanish.tavik LANG es_ES.UTF-8 STATUS 2 ARGS --seed
              OUTPUT "tavik: --seed needs a value" FORBID "DetectLanguage")
# The story has four chapters: any other is refused before anything starts.
foreach(chapter 0 5 two)
  tavik_session(chapter_${chapter} SCRIPT startup_spanish.tavik LANG es_ES.UTF-8 STATUS 2 ARGS --chapter ${chapter}
                OUTPUT "tavik: --chapter needs a chapter from 1 to 4, not '${chapter}'.*usage: tavik" FORBID "DetectLanguage")
endforeach()

# ---- the main canvas laid out on a phone and on a tablet ----
tavik_session(main_canvas_phone SCRIPT main_canvas.tavik LANG en_US.UTF-8 ARGS --device phone
              OUTPUT [[warning: <ui> = UIResize - WCanvas: 222\.857]])
tavik_session(main_canvas_tablet SCRIPT main_canvas.tavik LANG en_US.UTF-8 ARGS --device tablet
              OUTPUT [[warning: <ui> = UIResize - WCanvas: 342\.857]])

# ---- the camera button from the library: the loader's message, the AR camera, home ----
tavik_session(library_camera_english SCRIPT library_camera_en.tavik LANG en_US.UTF-8)
tavik_session(library_camera_spanish SCRIPT library_camera_es.tavik LANG es_ES.UTF-8)
tavik_session(library_camera_phone SCRIPT library_camera_en.tavik LANG en_US.UTF-8 ARGS --device phone)

# ---- the language window: Spanish chosen, stored and ringed alone ----
tavik_session(language_spanish SCRIPT language_spanish.tavik LANG en_US.UTF-8
              SETTINGS [[^{"LANGUAGE":{"text":"ES"},"SOUND_MODE":{"int":1}}$]])
# ---- a pack without the Spanish texts, copied from the real one for the session below ----
set(TAVIK_PACK_WITHOUT_ES ${CMAKE_CURRENT_BINARY_DIR}/session-packs/without-es)
add_custom_command(
  OUTPUT ${TAVIK_PACK_WITHOUT_ES}/pack.json
  COMMAND ${CMAKE_COMMAND} -DPACK=${TAVIK_PACK_DIR} -DOUT=${TAVIK_PACK_WITHOUT_ES} "-DWITHOUT=Text Story/ES.json"
          -P ${TAVIK_SESSIONS_SOURCE}/pack_without.cmake
  DEPENDS tavik_pack ${TAVIK_PACK_DIR}/pack.json ${TAVIK_SESSIONS_SOURCE}/pack_without.cmake
  COMMENT "Copying the resource pack without its Spanish texts"
  VERBATIM)
add_custom_target(tavik_session_packs ALL DEPENDS ${TAVIK_PACK_WITHOUT_ES}/pack.json)

# ---- the version, and a pack that is not there: said before anything runs ----
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
tavik_session(version ARGS --version OUTPUT "^tavik ${version_pattern}\n$")
tavik_session(pack_missing STATUS 1 ARGS --resources ${TAVIK_SESSIONS_DATA}/no-such-pack
              OUTPUT "^tavik: the resource pack [^\n]*/no-such-pack does not exist\n$")

# ---- the reader, opened by --chapter N on the pack's real texts and clips ----
# The first card, in each language, forbidding the other's.
tavik_session(reader_opens_english SCRIPT reader_opens.tavik LANG en_US.UTF-8 ARGS --chapter 1
              OUTPUT [[- New Bubble to show: \[chapter1_bubble\]: Chapter one\*A basket for Grandma
]] FORBID "Capítulo")
tavik_session(reader_opens_spanish SCRIPT reader_opens.tavik LANG es_ES.UTF-8 ARGS --chapter 1
              OUTPUT [[- New Bubble to show: \[chapter1_bubble\]: Capítulo uno\*Una cesta para la abuela
]] FORBID "Chapter one")
# Narration on through the whole chapter, with its pause at the experience.
tavik_session(chapter1_narrated SCRIPT chapter1_narrated.tavik LANG en_US.UTF-8 ARGS --chapter 1
              FORBID "error:|NOT bubbleFixer")
# Next with narration off, at the forest passage, asks for the forest activity.
tavik_session(forest_by_next SCRIPT forest_by_next.tavik LANG en_US.UTF-8 ARGS --chapter 2
              FORBID "NOT bubbleFixer")
# Back off the start ends the story, unlocks the hub and stores it.
tavik_session(back_to_start SCRIPT back_to_start.tavik LANG en_US.UTF-8 ARGS --chapter 1
              SETTINGS [["VIEWED_AR_HUB":{"int":1}]])
# Sleep mode: no experience pauses, and the end quits the application.
tavik_session(sleep_chapter4 SCRIPT sleep_chapter4.tavik LANG en_US.UTF-8 ARGS --chapter 4
              FORBID [[error:|GoNextSegment: [0-9]+ True|- AR
]])
# Narration off, and the narration switch and the bubbles touched in the middle of a passage.
tavik_session(narration_off_waits SCRIPT narration_off_waits.tavik LANG en_US.UTF-8 ARGS --chapter 1
              FORBID "error:")
tavik_session(narration_toggled SCRIPT narration_toggled.tavik LANG en_US.UTF-8 ARGS --chapter 1
              FORBID "error:")
tavik_session(bubble_touches SCRIPT bubble_touches.tavik LANG en_US.UTF-8 ARGS --chapter 1
              FORBID "error:")
# The Spanish texts missing: one bubble says so, and nothing is read or unlocked.
tavik_session(spanish_texts_missing SCRIPT spanish_texts_missing.tavik LANG es_ES.UTF-8
              ARGS --chapter 1 --resources ${TAVIK_PACK_WITHOUT_ES}
              FORBID "UnlockHub|DONE STORY|New Bubble to show"
              SETTINGS [[^{"LANGUAGE":{"text":"ES"},"SOUND_MODE":{"int":1}}$]])
# Sleep mode on and off again by taps, in the reader, on both screens (the phone's reading
# options cover more of the bottom bar).
foreach(device phone tablet)
  tavik_session(sleep_switched_off_${device} SCRIPT sleep_switched_off.tavik LANG en_US.UTF-8
                ARGS --chapter 4 --device ${device} FORBID "error:")
endforeach()

# ---- the camera button in the reader: the AR camera from the story, its page buttons back ----
tavik_session(reader_camera_english SCRIPT reader_camera_en.tavik LANG en_US.UTF-8 ARGS --chapter 1)
tavik_session(reader_camera_spanish SCRIPT reader_camera_es.tavik LANG es_ES.UTF-8 ARGS --chapter 1)
# The whole story with the AR camera at every experience and the forest by itself.
tavik_session(whole_story_camera SCRIPT whole_story_camera.tavik LANG en_US.UTF-8 ARGS --chapter 1
              SETTINGS [["VIEWED_AR_HUB":{"int":1}]])
# The home button from the reader; Spanish chosen while the reader waits.
tavik_session(home_button SCRIPT home_button.tavik LANG en_US.UTF-8 ARGS --chapter 1)
tavik_session(reader_language SCRIPT reader_language.tavik LANG en_US.UTF-8 ARGS --chapter 1
              SETTINGS [["LANGUAGE":{"text":"ES"}]])

# ---- the library: the shelf, the zoom, the chapter lists ----
tavik_session(library_to_reader SCRIPT library_to_reader.tavik LANG en_US.UTF-8)
tavik_session(library_drag_limits SCRIPT library_drag_limits.tavik LANG en_US.UTF-8)
tavik_session(library_tap_against_drag SCRIPT library_tap_against_drag.tavik LANG en_US.UTF-8)
tavik_session(library_locked_card SCRIPT library_locked_card.tavik LANG en_US.UTF-8)
tavik_session(library_button_once SCRIPT library_button_once.tavik LANG en_US.UTF-8)
tavik_session(library_greeting_discover SCRIPT library_greeting_discover.tavik LANG en_US.UTF-8 ARGS --seed 1)
tavik_session(library_greeting_read SCRIPT library_greeting_read.tavik LANG en_US.UTF-8 ARGS --seed 2)
tavik_session(library_language SCRIPT library_language.tavik LANG en_US.UTF-8)

# ---- the AR camera: the reminder, the cube, the get-a-cube window, the permission ----
# Nothing is printed once the screen's view manager exists, while the session's log
# expectations still see every line.
tavik_session(camera_ar_no_cube SCRIPT camera_ar_no_cube.tavik LANG en_US.UTF-8
              FORBID "NOT HAVE CUBE|ShowVisualReminder|WAITING CUBE")
tavik_session(camera_ar_no_cube_spanish SCRIPT camera_ar_no_cube.tavik LANG es_ES.UTF-8 FORBID "NOT HAVE CUBE")
foreach(device phone tablet)
  tavik_session(camera_ar_cube_found_${device} SCRIPT camera_ar_cube_found.tavik LANG en_US.UTF-8 ARGS --device ${device}
                SETTINGS [["HAVE_CUBE_APP":{"int":1}]])
endforeach()
tavik_session(camera_ar_six_faces SCRIPT camera_ar_six_faces.tavik LANG en_US.UTF-8)
tavik_session(camera_ar_get_cube_english SCRIPT camera_ar_get_cube_en.tavik LANG en_US.UTF-8)
tavik_session(camera_ar_get_cube_spanish SCRIPT camera_ar_get_cube_es.tavik LANG es_ES.UTF-8)
tavik_session(camera_ar_get_cube_phone SCRIPT camera_ar_get_cube_en.tavik LANG en_US.UTF-8 ARGS --device phone)
tavik_session(camera_ar_permission_denied SCRIPT camera_ar_permission_denied.tavik LANG en_US.UTF-8)
tavik_session(camera_ar_permission_on_request SCRIPT camera_ar_permission_on_request.tavik LANG en_US.UTF-8)
tavik_session(camera_ar_sound_off SCRIPT camera_ar_sound_off.tavik LANG en_US.UTF-8
              SETTINGS [["SOUND_MODE":{"int":2}]])
tavik_session(camera_ar_wolf_unlock SCRIPT camera_ar_wolf_unlock.tavik LANG en_US.UTF-8 ARGS --chapter 2
              SETTINGS [["VIEWED_AR_WOLF":{"int":1}]])
