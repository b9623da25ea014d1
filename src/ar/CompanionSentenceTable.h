#pragma once
// The companion's spoken lines: the text of each in both languages and the folder of its
// clip under "Sounds/<code>". The one table both the program (CompanionSentences) and the
// voice tool read, so a line's text and its clip never disagree. Plain data: no engine.

#include <string_view>

struct CompanionSentence {
  std::string_view id;      // also the clip's name
  std::string_view folder;  // the clip's folder after "Sounds/<code>", between slashes
  std::string_view es;
  std::string_view en;
};

inline constexpr CompanionSentence kCompanionSentences[] = {
    {"hello", "/Companion/", "¡Hola!", "Hello!"},
    {"companion_hello_go_to_read", "/Companion/",
     "Hola ¿Conoces el cuento de la Caperucita? es muy divertido, vamos a leer.",
     "Hi. Do you know the story of Little Red Riding Hood? It’s so  much fun, let’s read it."},
    {"companion_go_to_read", "/Companion/", "Vamos a leer.", "Let’s read."},
    {"companion_hello_discover_redcap", "/Companion/", "¡Hola! Descubramos la historia de la Caperucita.",
     "Hi! Let’s discover the story of Little Red Riding Hood."},
    {"companion_you_know_redcap_like_read", "/Companion/", "¿Sabías que a la Caperucita le gusta mucho leer?",
     "Did you know that Little Red Riding Hood likes to read a lot?"},
    {"companion_continue_reading_unlock_exp", "/Companion/Unlock Experience/",
     "Continúa leyendo la historia para desbloquear las experiencias.",
     "Continue reading the story to unlock the experiences."},
    {"companion_read_story_unlock_exp", "/Companion/Unlock Experience/",
     "Lee la historia para desbloquear esta experiencia.", "Read the story to unlock this experience."},
    {"companion_you_know_redcap_like_flowers", "/Companion/Forest/",
     "¿Sabías que a la Caperucita le gusta mucho las flores?",
     "Did you know that Little Red Riding Hood likes flowers a lot?"},
    {"companion_wolf_danger_warning", "/Companion/Forest/", "¡Oh! El lobo feroz es muy peligroso ¡Cuidado!",
     "Oh! The ferocious wolf is very dangerous, careful!"},
    {"companion_woao_look_you_find", "/Companion/", "¡Woao! Mira lo que has encontrado.", "Wow! Look what you found!"},
    {"companion_look_you_find", "/Companion/", "¡Mira lo que has encontrado!", "Look what you found!"},
    {"companion_oh_you_find_house", "/Companion/Forest/", "¡Oh! Has encontrado una casa.", "Oh! You found a house."},
    // The AR camera screen's spoken reminders, when no face of the cube has been seen for a
    // while: five greetings, then two that ask for the cube, played in turn.
    {"Hello_Are_You_There", "/Companion/Reminders/", "¡Hola! ¿Estás ahí?", "Hello! Are you there?"},
    {"Hello_Are_You_There_Lets_Explore", "/Companion/Reminders/", "¡Hola! ¿Estás ahí? ¡Ven, vamos a explorar juntos!",
     "Hello! Are you there? Come on, let's explore together!"},
    {"Hello_Are_You_There_Lets_Learn", "/Companion/Reminders/",
     "¡Hola! ¿Estás ahí? ¡Vamos a aprender algo nuevo!", "Hello! Are you there? Let's learn something new!"},
    {"Hello_Are_You_There_Lets_Play", "/Companion/Reminders/", "¡Hola! ¿Estás ahí? ¡Vamos a jugar un ratito!",
     "Hello! Are you there? Let's play for a while!"},
    {"Hey_Do_You_Want_Play_With_Me", "/Companion/Reminders/", "¡Oye! ¿Quieres jugar conmigo?",
     "Hey! Would you like to play with me?"},
    {"Find_A_Cube_With_Camera", "/Companion/Reminders/In Tracking/",
     "Busca tu cubo con la cámara, ¡y juguemos!", "Look for your cube with the camera, and let's play!"},
    {"Hi_Are_You_There_Look_Blocks_Using_Camera", "/Companion/Reminders/In Tracking/",
     "¡Hola! ¿Estás ahí? Enséñame los dibujos de tu cubo con la cámara.",
     "Hi! Are you there? Show me the pictures on your cube with the camera."},
};
