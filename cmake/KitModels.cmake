# The keyboard models, read from res/models.txt (the one list of them; it describes its fields).
# For each model M it sets KIT_MODEL_<M>_<KEY>, the key upper-cased with its dots as underscores
# (KIT_MODEL_Quill_ABOUT_VERSION), and KIT_MODEL_<M>_LOCKS_COUNT; besides:
#   KIT_MODELS       the model names ("Brindle" ...), in the file's order
#   KIT_PROGRAMS     their programs, in the same order
#   KIT_MODEL_WORDS  the names as the --model option takes them: "brindle sorrel ..."
#   KIT_LAYER_WORDS  the layers a legend can print: "1 2 ... <most layers of any model>"
#   KIT_PROGRAMS_TEXT the programs as a sentence names them: "AKit, BKit and CKit"
# and the words the manual pages (docs/man/*.md) take: KIT_MODELS_TEXT ("A, B and C"),
# KIT_MODEL_CHOICES_TEXT ("a, b or c"), KIT_MODEL_CHOICES_BOLD, KIT_PROGRAM_PAGES_TEXT
# ("**AKit**(1), **BKit**(1) and **CKit**(1)"), KIT_PROGRAM_PAGES_LIST (the same with commas),
# KIT_USB_ENV_BOLD ("**KIT_USB_ID_A**, ...") and KIT_IMAGE_SIZES_TEXT ("A, B: 32512 bytes; C: ...").
# kit_write_model_code(<folder>) writes the C++ the model profiles are made of into
# <folder>/model/ (ModelList.h, ModelRows.inc).
set(KIT_MODEL_LIST ${CMAKE_CURRENT_LIST_DIR}/../res/models.txt)
get_filename_component(KIT_MODEL_LIST ${KIT_MODEL_LIST} ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KIT_MODEL_LIST})

set(kit_model_required_keys
    PROGRAM USB LAYERS RECORDS LIBRARY CAPTION SETTINGS DATA FILE_VERSION ABOUT_VERSION ABOUT_DATE_EN
    ABOUT_DATE_ZH ABOUT_PRODUCT GRID_SLOTS GRID_ROWS GRID_X GRID_Y LOCKS DIAL PICTURES_DIAL PICTURES_LINK
    PICTURES_ICON TEMPLATES)
set(kit_model_optional_keys GRID_MISSING GRID_X_ZH GRID_MOVED LOCKS_ZH DIAL_ZH)

function(kit_model_fail message)
  message(FATAL_ERROR "res/models.txt: ${message}")
endfunction()

file(STRINGS ${KIT_MODEL_LIST} kit_model_lines ENCODING UTF-8)
set(KIT_MODELS)
set(kit_model)
foreach(line IN LISTS kit_model_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^([a-z.]+)[ \t]+([^ \t].*[^ \t]|[^ \t])[ \t]*$")
    kit_model_fail("not 'key value': '${line}'")
  endif()
  set(key ${CMAKE_MATCH_1})
  set(value ${CMAKE_MATCH_2})
  if(key STREQUAL "model")
    if(NOT value MATCHES "^[A-Z][a-z]+$")
      kit_model_fail("a model's name is one capitalised word: '${value}'")
    endif()
    if(value IN_LIST KIT_MODELS)
      kit_model_fail("model ${value} is listed twice")
    endif()
    set(kit_model ${value})
    list(APPEND KIT_MODELS ${kit_model})
    continue()
  endif()
  if(NOT kit_model)
    kit_model_fail("'${key}' before the first 'model' line")
  endif()
  string(TOUPPER ${key} key)
  string(REPLACE "." "_" key ${key})
  if(NOT key IN_LIST kit_model_required_keys AND NOT key IN_LIST kit_model_optional_keys)
    kit_model_fail("${kit_model}: unknown key '${CMAKE_MATCH_1}'")
  endif()
  if(DEFINED KIT_MODEL_${kit_model}_${key})
    kit_model_fail("${kit_model}: '${CMAKE_MATCH_1}' given twice")
  endif()
  # Words become list items: "1 2 3" is "1;2;3".
  string(REGEX REPLACE "[ \t]+" ";" value "${value}")
  set(KIT_MODEL_${kit_model}_${key} "${value}")
endforeach()
if(NOT KIT_MODELS)
  kit_model_fail("no model")
endif()

set(KIT_PROGRAMS)
set(KIT_MODEL_WORDS)
set(kit_most_layers 0)
foreach(model IN LISTS KIT_MODELS)
  foreach(key IN LISTS kit_model_required_keys)
    if(NOT DEFINED KIT_MODEL_${model}_${key})
      string(TOLOWER ${key} name)
      string(REPLACE "_" "." name ${name})
      kit_model_fail("${model} has no '${name}'")
    endif()
  endforeach()
  list(LENGTH KIT_MODEL_${model}_LOCKS KIT_MODEL_${model}_LOCKS_COUNT)
  list(LENGTH KIT_MODEL_${model}_PICTURES_DIAL dial_count)
  math(EXPR dial_count "${dial_count} - 1")
  if(NOT dial_count EQUAL KIT_MODEL_${model}_LAYERS)
    kit_model_fail("${model}: pictures.dial names ${dial_count} pictures for ${KIT_MODEL_${model}_LAYERS} layers")
  endif()
  list(APPEND KIT_PROGRAMS ${KIT_MODEL_${model}_PROGRAM})
  string(TOLOWER ${model} word)
  list(APPEND KIT_MODEL_WORDS ${word})
  if(KIT_MODEL_${model}_LAYERS GREATER kit_most_layers)
    set(kit_most_layers ${KIT_MODEL_${model}_LAYERS})
  endif()
endforeach()
list(JOIN KIT_MODEL_WORDS " " KIT_MODEL_WORDS)
set(KIT_LAYER_WORDS)
foreach(layer RANGE 1 ${kit_most_layers})
  list(APPEND KIT_LAYER_WORDS ${layer})
endforeach()
list(JOIN KIT_LAYER_WORDS " " KIT_LAYER_WORDS)
# The items of a list as words list them: "a, b and c" (last_word "and").
function(kit_words out last_word)
  set(items ${ARGN})
  list(POP_BACK items last)
  list(JOIN items ", " text)
  if(text)
    string(APPEND text " ${last_word} ")
  endif()
  string(APPEND text "${last}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(kit_words)
set(kit_bold_words)
set(kit_pages)
set(kit_usb_env)
set(kit_image_sizes)
foreach(model IN LISTS KIT_MODELS)
  string(TOLOWER ${model} word)
  string(TOUPPER ${model} upper)
  list(APPEND kit_words ${word})
  list(APPEND kit_bold_words "**${word}**")
  list(APPEND kit_pages "**${KIT_MODEL_${model}_PROGRAM}**(1)")
  list(APPEND kit_usb_env "**KIT_USB_ID_${upper}**")
  # The device image: a 64-byte packet per record of each layer, the card tracks' and the voice's.
  math(EXPR size "(${KIT_MODEL_${model}_LAYERS} * ${KIT_MODEL_${model}_RECORDS} + 3 + 1) * 64")
  list(APPEND kit_image_sizes ${size})
  list(APPEND kit_models_of_size_${size} ${model})
endforeach()
kit_words(KIT_PROGRAMS_TEXT and ${KIT_PROGRAMS})
kit_words(KIT_MODELS_TEXT and ${KIT_MODELS})
kit_words(KIT_MODEL_CHOICES_TEXT or ${kit_words})
kit_words(KIT_MODEL_CHOICES_BOLD or ${kit_bold_words})
kit_words(KIT_PROGRAM_PAGES_TEXT and ${kit_pages})
list(JOIN kit_pages ", " KIT_PROGRAM_PAGES_LIST)
list(JOIN kit_usb_env ", " KIT_USB_ENV_BOLD)
list(REMOVE_DUPLICATES kit_image_sizes)
set(KIT_IMAGE_SIZES_TEXT)
foreach(size IN LISTS kit_image_sizes)
  list(JOIN kit_models_of_size_${size} ", " models)
  list(APPEND KIT_IMAGE_SIZES_TEXT "${models}: ${size} bytes")
  unset(kit_models_of_size_${size})
endforeach()
list(JOIN KIT_IMAGE_SIZES_TEXT "; " KIT_IMAGE_SIZES_TEXT)
unset(kit_model_lines)
unset(kit_model)
unset(kit_words)
unset(kit_bold_words)
unset(kit_pages)
unset(kit_usb_env)
unset(kit_image_sizes)

# "1 2 3" (a list) as "1, 2, 3".
function(kit_cpp_numbers out list)
  list(JOIN list ", " text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "349,72 329,68" (a list) as "{349, 72}, {329, 68}".
function(kit_cpp_points out list)
  set(points)
  foreach(point IN LISTS list)
    if(NOT point MATCHES "^([0-9]+),([0-9]+)$")
      kit_model_fail("not a position 'x,y': '${point}'")
    endif()
    list(APPEND points "{${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}}")
  endforeach()
  list(JOIN points ", " text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "link_online 223x35" as {"link_online", 223, 35}.
function(kit_cpp_picture out name size)
  if(NOT size MATCHES "^([0-9]+)x([0-9]+)$")
    kit_model_fail("not a picture size 'WxH': '${size}'")
  endif()
  set(${out} "{\"${name}\", ${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}}" PARENT_SCOPE)
endfunction()

# The C++ of the models: the Model enumeration and the profile rows, each a designated
# initialiser of ModelProfile (src/model/ModelProfile.h) with the arrays it points into.
function(kit_write_model_code folder)
  set(note "// Made by cmake/KitModels.cmake from res/models.txt: change that file, not this one.")
  set(enumerators)
  set(all)
  foreach(model IN LISTS KIT_MODELS)
    list(APPEND enumerators ${model})
    list(APPEND all Model::${model})
  endforeach()
  list(JOIN enumerators ", " enumerators)
  list(JOIN all ", " all)
  list(LENGTH KIT_MODELS count)
  file(CONFIGURE OUTPUT ${folder}/model/ModelList.h CONTENT "#pragma once
${note}
#include <array>

namespace kit {

enum class Model { ${enumerators} };

inline constexpr std::array<Model, ${count}> kAllModels{${all}};

} // namespace kit
" @ONLY)

  set(arrays)
  set(rows)
  foreach(model IN LISTS KIT_MODELS)
    set(k k${model})
    set(p KIT_MODEL_${model})
    if(NOT ${p}_USB MATCHES "^([0-9a-fA-F][0-9a-fA-F]?[0-9a-fA-F]?[0-9a-fA-F]?):([0-9a-fA-F][0-9a-fA-F]?[0-9a-fA-F]?[0-9a-fA-F]?)$")
      kit_model_fail("${model}: usb is not 'vvvv:pppp': '${${p}_USB}'")
    endif()
    set(vendor ${CMAKE_MATCH_1})
    set(product ${CMAKE_MATCH_2})
    list(GET ${p}_GRID_ROWS 0 rows_per_column)
    list(GET ${p}_GRID_ROWS 1 rows_used)

    # The arrays the row's spans point into.
    kit_cpp_numbers(x "${${p}_GRID_X}")
    kit_cpp_numbers(y "${${p}_GRID_Y}")
    kit_cpp_points(locks "${${p}_LOCKS}")
    string(APPEND arrays "constexpr int ${k}ColumnX[] = {${x}};\nconstexpr int ${k}RowY[] = {${y}};\n")
    string(APPEND arrays "constexpr DialogPoint ${k}Locks[] = {${locks}};\n")
    set(grid_extra)
    set(locks_extra)
    if(DEFINED ${p}_GRID_MISSING)
      kit_cpp_numbers(missing "${${p}_GRID_MISSING}")
      string(APPEND arrays "constexpr int ${k}MissingSlots[] = {${missing}};\n")
      string(APPEND grid_extra "                 .missingSlots = ${k}MissingSlots,\n")
    endif()
    string(APPEND grid_extra "                 .columnX = ${k}ColumnX,\n")
    if(DEFINED ${p}_GRID_X_ZH)
      kit_cpp_numbers(x "${${p}_GRID_X_ZH}")
      string(APPEND arrays "constexpr int ${k}ColumnXChinese[] = {${x}};\n")
      string(APPEND grid_extra "                 .columnXChinese = ${k}ColumnXChinese,\n")
    endif()
    string(APPEND grid_extra "                 .rowY = ${k}RowY,\n")
    if(DEFINED ${p}_GRID_MOVED)
      set(moved)
      foreach(entry IN LISTS ${p}_GRID_MOVED)
        if(entry MATCHES "^([0-9]+)=([0-9]+,[0-9]+)$")
          set(english ${CMAKE_MATCH_2})
          set(chinese ${CMAKE_MATCH_2})
        elseif(entry MATCHES "^([0-9]+)=([0-9]+,[0-9]+)/([0-9]+,[0-9]+)$")
          set(english ${CMAKE_MATCH_2})
          set(chinese ${CMAKE_MATCH_3})
        else()
          kit_model_fail("${model}: grid.moved is not 'slot=x,y[/x,y]': '${entry}'")
        endif()
        set(slot ${CMAKE_MATCH_1})
        kit_cpp_points(english ${english})
        kit_cpp_points(chinese ${chinese})
        list(APPEND moved "{${slot}, ${english}, ${chinese}}")
      endforeach()
      list(JOIN moved ", " moved)
      string(APPEND arrays "constexpr GridException ${k}Moved[] = {${moved}};\n")
      string(APPEND grid_extra "                 .exceptions = ${k}Moved,\n")
    endif()
    if(DEFINED ${p}_LOCKS_ZH)
      kit_cpp_points(locks "${${p}_LOCKS_ZH}")
      string(APPEND arrays "constexpr DialogPoint ${k}LocksChinese[] = {${locks}};\n")
      string(APPEND locks_extra "                  .chinese = ${k}LocksChinese,\n")
    endif()
    kit_cpp_points(dial "${${p}_DIAL}")
    set(dial_zh ${dial})
    if(DEFINED ${p}_DIAL_ZH)
      kit_cpp_points(dial_zh "${${p}_DIAL_ZH}")
    endif()
    set(dials ${${p}_PICTURES_DIAL})
    list(POP_FRONT dials dial_size)
    set(pictures)
    foreach(name IN LISTS dials)
      kit_cpp_picture(picture ${name} ${dial_size})
      list(APPEND pictures ${picture})
    endforeach()
    list(JOIN pictures ", " pictures)
    string(APPEND arrays "constexpr ModelPicture ${k}Dials[] = {${pictures}};\n\n")
    list(LENGTH ${p}_PICTURES_LINK link_words)
    if(NOT link_words EQUAL 4)
      kit_model_fail("${model}: pictures.link is not 'online WxH offline WxH'")
    endif()
    list(GET ${p}_PICTURES_LINK 0 1 online)
    list(GET ${p}_PICTURES_LINK 2 3 offline)
    kit_cpp_picture(online ${online})
    kit_cpp_picture(offline ${offline})
    kit_cpp_picture(icon ${${p}_PICTURES_ICON} 256x256)

    set(program ${${p}_PROGRAM})
    set(layers ${${p}_LAYERS})
    set(records ${${p}_RECORDS})
    string(APPEND rows "    {
        .model = Model::${model},
        .modelName = \"${model}\",
        .programName = \"${program}\",
        .deviceLibrary = \"${${p}_LIBRARY}\",
        .usbVendor = 0x${vendor},
        .usbProduct = 0x${product},
        .layerCount = ${layers},
        .lockPositions = ${${p}_LOCKS_COUNT},
        .recordCount = ${records},
        .packetCount = PacketCount(${layers}, ${records}),
        .dialogCaption = \"${${p}_CAPTION}\",
        .manualFileEnglish = \"${program} Hepl Manual.doc\",
        .manualFileChinese = \"${program}帮助手册.doc\",
        .settingsFolder = \"${${p}_SETTINGS}\",
        .dataFolder = \"${${p}_DATA}\",
        .fileVersion = \"${${p}_FILE_VERSION}\",
        .aboutVersion = \"${${p}_ABOUT_VERSION}\",
        .aboutDateEnglish = \"${${p}_ABOUT_DATE_EN}\",
        .aboutDateChinese = \"${${p}_ABOUT_DATE_ZH}\",
        .aboutProduct = \"${${p}_ABOUT_PRODUCT}\",
        .grid = {.slotCount = ${${p}_GRID_SLOTS},
                 .rowsPerColumn = ${rows_per_column},
                 .rowsUsed = ${rows_used},
${grid_extra}                },
        .locks = {.english = ${k}Locks,
${locks_extra}                  .dialEnglish = ${dial},
                  .dialChinese = ${dial_zh}},
        .dialPictures = ${k}Dials,
        .linkOnline = ${online},
        .linkOffline = ${offline},
        .programIcon = ${icon},
        .templateVariant = \"${${p}_TEMPLATES}\",
    },
")
  endforeach()
  file(CONFIGURE OUTPUT ${folder}/model/ModelRows.inc CONTENT "${note}
// Included by src/model/ModelProfile.cpp, inside namespace kit.

${arrays}constexpr ModelProfile kProfiles[] = {
${rows}};
" @ONLY)
endfunction()
