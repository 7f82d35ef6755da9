# MP3 fixtures made at build time: a tune written by mpeg_tone, encoded with lame.
include_guard(GLOBAL)
find_program(LAME_PROGRAM lame REQUIRED)
add_executable(mpeg_tone ${CMAKE_CURRENT_LIST_DIR}/tone.cpp)

# gemstack_mp3_fixture(<out-var> <name> <seconds> <rate> <channels> <lame options>...)
# Adds the rule for ${CMAKE_CURRENT_BINARY_DIR}/fixtures/<name>.mp3 and puts its path into
# <out-var>; a target of the calling folder must depend on it.
function(gemstack_mp3_fixture out_var name seconds rate channels)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/fixtures)
    add_custom_command(
        OUTPUT ${dir}/${name}.mp3
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND mpeg_tone ${dir}/${name}.wav ${seconds} ${rate} ${channels}
        COMMAND ${LAME_PROGRAM} --quiet ${ARGN} ${dir}/${name}.wav ${dir}/${name}.mp3
        COMMAND ${CMAKE_COMMAND} -E remove ${dir}/${name}.wav
        DEPENDS mpeg_tone
        VERBATIM)
    set(${out_var} ${dir}/${name}.mp3 PARENT_SCOPE)
endfunction()
