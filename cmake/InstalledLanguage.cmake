# The texts of both languages are built and installed; a process chooses
# its language when it runs (platform/os/settings/message_language.h).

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
