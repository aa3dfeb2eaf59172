# The keyboard models, read from cmake/models.txt: KIT_MODELS lists the model names ("Brindle"
# ...), and for each model M, KIT_MODEL_<M>_PROGRAM is its program and KIT_MODEL_<M>_LAYERS its
# layer count. KIT_PROGRAMS lists the programs in the same order.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/models.txt)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/models.txt kit_model_lines REGEX "^[^#]")
set(KIT_MODELS)
set(KIT_PROGRAMS)
foreach(line IN LISTS kit_model_lines)
  string(REGEX MATCH "^([A-Za-z]+)[ \t]+([A-Za-z]+)[ \t]+([0-9]+)[ \t]*$" matched "${line}")
  if(NOT matched)
    message(FATAL_ERROR "cmake/models.txt: not 'model program layers': '${line}'")
  endif()
  list(APPEND KIT_MODELS ${CMAKE_MATCH_1})
  list(APPEND KIT_PROGRAMS ${CMAKE_MATCH_2})
  set(KIT_MODEL_${CMAKE_MATCH_1}_PROGRAM ${CMAKE_MATCH_2})
  set(KIT_MODEL_${CMAKE_MATCH_1}_LAYERS ${CMAKE_MATCH_3})
endforeach()
unset(kit_model_lines)
