# The installed language of the runtime's texts and of the file utility's
# messages: COBRT_LANGUAGE, E (English) or J (Japanese). Every folder that
# builds texts of both languages reads it from here.
set(COBRT_LANGUAGE E CACHE STRING "The installed language of the runtime's texts: E (English) or J (Japanese)")
set_property(CACHE COBRT_LANGUAGE PROPERTY STRINGS E J)
if(NOT COBRT_LANGUAGE MATCHES "^[EJ]$")
  message(FATAL_ERROR "COBRT_LANGUAGE must be E or J, not ${COBRT_LANGUAGE}")
endif()

# A text source in UTF-8 whose strings its callers read as ANSI text (code
# page 932): the copy `output` in the build folder holds them in that code
# page (the tool ansi_literals, outside/language). Compile the copy.
#   cobrt_ansi_texts(<output> <source>)
function(cobrt_ansi_texts output source)
  get_filename_component(absolute ${source} ABSOLUTE)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${absolute})
  add_custom_command(OUTPUT ${output}
    COMMAND ansi_literals ${absolute} ${output} ${shown}
    DEPENDS ${absolute} ansi_literals
    COMMENT "Code page 932 texts of ${shown}"
    VERBATIM)
endfunction()
