# Install rules every program of the tree uses: a program under bin/, its manual page (gzipped,
# as Debian wants it), systemd user units. Each records what it installs, with the file's mode, so
# that the install test (tests/install) checks every file of every program that joins.
include(GNUInstallDirs)

# Where systemd looks for user units below the prefix (/usr/lib/systemd/user on Debian).
set(QZ_INSTALL_USER_UNIT_DIR lib/systemd/user)

function(qz_record_installed path mode)
  set_property(GLOBAL APPEND PROPERTY QZ_INSTALLED_FILES "${path} ${mode}")
endfunction()

# The targets whose outputs are installed: the target `installable` (packaging/) builds them all
# and nothing else.
function(qz_record_installable target)
  set_property(GLOBAL APPEND PROPERTY QZ_INSTALLABLE_TARGETS ${target})
endfunction()

# qz_install_program(target): the program under bin/.
function(qz_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  qz_record_installable(${target})
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  qz_record_installed(${CMAKE_INSTALL_BINDIR}/${name} 755)
endfunction()

# qz_install_man_page(source): a troff page such as docs/qzone-backup.1, installed gzipped into
# the section its name ends with.
function(qz_install_man_page source)
  get_filename_component(source ${source} ABSOLUTE)
  get_filename_component(page ${source} NAME)
  string(REGEX REPLACE ".*\\.([1-9])$" "\\1" section ${page})
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${source} > ${gz}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(man_${page} ALL DEPENDS ${gz})
  qz_record_installable(man_${page})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  qz_record_installed(${CMAKE_INSTALL_MANDIR}/man${section}/${page}.gz 644)
endfunction()

# qz_install_user_units(unit...): systemd user units, such as a service and the timer that
# starts it.
function(qz_install_user_units)
  foreach(unit ${ARGN})
    get_filename_component(unit ${unit} ABSOLUTE)
    get_filename_component(name ${unit} NAME)
    install(FILES ${unit} DESTINATION ${QZ_INSTALL_USER_UNIT_DIR})
    qz_record_installed(${QZ_INSTALL_USER_UNIT_DIR}/${name} 644)
  endforeach()
endfunction()

# qz_install_data(source destination [RENAME name]): a data file, recorded like the others.
function(qz_install_data source destination)
  cmake_parse_arguments(D "" "RENAME" "" ${ARGN})
  get_filename_component(name ${source} NAME)
  if(D_RENAME)
    set(name ${D_RENAME})
  endif()
  install(FILES ${source} DESTINATION ${destination} RENAME ${name})
  qz_record_installed(${destination}/${name} 644)
endfunction()
