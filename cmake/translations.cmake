# The interface's translations: i18n/price-checker_LANG.ts, made into .qm files by lrelease at
# build time and embedded under :/i18n, with Qt's own CMake integration (LinguistTools). The
# Qt for Windows has none of its own; its cross build finds the host's through QT_HOST_PATH,
# and a .qm file is the same on every platform. Where no LinguistTools is found at all, the
# host's lrelease is run directly.
find_package(Qt6 6.4 QUIET COMPONENTS LinguistTools)

function(pc_add_translations target)
  if(COMMAND qt_add_translations)
    qt_add_translations(${target} TS_FILES ${ARGN} RESOURCE_PREFIX /i18n
      LUPDATE_OPTIONS -locations none -no-obsolete)
    return()
  endif()
  find_program(PC_LRELEASE NAMES lrelease lrelease-qt6
    HINTS ${QT_HOST_PATH}/lib/qt6/bin /usr/lib/qt6/bin REQUIRED)
  set(qm_files)
  foreach(ts IN LISTS ARGN)
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${PC_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts} VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  qt_add_resources(${target} pc_translations PREFIX /i18n
    BASE ${CMAKE_CURRENT_BINARY_DIR}/i18n FILES ${qm_files})
endfunction()

# A target that makes .qm files from .ts files as a chain makes its own, with lrelease:
# SOURCE_DIR/relative.ts becomes OUTPUT_DIR/relative.qm. The tests' fixtures.
function(pc_add_qm_files target)
  cmake_parse_arguments(Q "" "SOURCE_DIR;OUTPUT_DIR" "FILES" ${ARGN})
  if(TARGET Qt6::lrelease)
    set(lrelease $<TARGET_FILE:Qt6::lrelease>)
  else()
    find_program(PC_LRELEASE NAMES lrelease lrelease-qt6
      HINTS ${QT_HOST_PATH}/lib/qt6/bin /usr/lib/qt6/bin REQUIRED)
    set(lrelease ${PC_LRELEASE})
  endif()
  set(outputs)
  foreach(relative IN LISTS Q_FILES)
    string(REGEX REPLACE "\\.ts$" ".qm" qm_relative ${relative})
    set(qm ${Q_OUTPUT_DIR}/${qm_relative})
    get_filename_component(qm_dir ${qm} DIRECTORY)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_dir}
      COMMAND ${lrelease} -silent ${Q_SOURCE_DIR}/${relative} -qm ${qm}
      DEPENDS ${Q_SOURCE_DIR}/${relative} VERBATIM)
    list(APPEND outputs ${qm})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
