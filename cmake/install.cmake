# Install rules: the program in bin/, a pristine demo data folder with its workbook templates in
# share/norvena/NV_Bases (only read there; the program copies it to the user's documents on a first
# start), the desktop entry, the icons in the hicolor theme, the Russian manual page and the AppStream
# metainfo. cmake/package.cmake turns the same tree into a Debian package.
include(GNUInstallDirs)

set(NORVENA_APP_ID ru.norvena.calc)
set(NORVENA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(NORVENA_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

# The build number is NORVENA_BUILD of the top CMakeLists.txt, the one the program is compiled with
# (startup/build_number.h), so that the package, the metainfo and the program never disagree.
if(NOT NORVENA_BUILD MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The build number NORVENA_BUILD (\"${NORVENA_BUILD}\") is not a whole number")
endif()
set(NORVENA_DEB_VERSION ${PROJECT_VERSION}-${NORVENA_BUILD})
set(NORVENA_MAINTAINER "Norvena packaging <packaging@norvena.example.org>"
    CACHE STRING "Maintainer field of the Debian package and its changelog")

set(out ${NORVENA_PACKAGING_OUT})
set(install_parts)

# A demo data folder made for installation only: the one in the build folder is the one the start
# script opens, so it may hold a developer's menus by now.
# Its templates are the ones data/templates makes (one folder of XML parts per template).
file(GLOB demo_sql CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/demo/*.sql ${PROJECT_SOURCE_DIR}/data/schema/*.sql)
file(GLOB template_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/templates/*)
set(demo_templates)
foreach(d ${template_dirs})
  if(IS_DIRECTORY ${d})
    get_filename_component(name ${d} NAME)
    list(APPEND demo_templates ${NORVENA_DEMO_DIR}/Шаблоны/${name}.xltx)
  endif()
endforeach()
set(install_demo ${out}/NV_Bases)
add_custom_command(OUTPUT ${out}/demo.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${install_demo}
  COMMAND norvena_mkdata ${install_demo} ${PROJECT_SOURCE_DIR}/data/demo
  COMMAND ${CMAKE_COMMAND} -E copy ${demo_templates} ${install_demo}/Шаблоны/
  COMMAND ${CMAKE_COMMAND} -E touch ${out}/demo.stamp
  DEPENDS norvena_mkdata ${demo_sql} ${demo_templates}
  COMMENT "Making the demo data folder for installation"
  VERBATIM)
list(APPEND install_parts ${out}/demo.stamp)

# PNG icons rendered from the one drawing; without rsvg-convert only the SVG is installed.
set(NORVENA_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert)
set(icon_svg ${NORVENA_PACKAGING_DIR}/icons/norvena.svg)
if(RSVG_CONVERT)
  foreach(size ${NORVENA_ICON_SIZES})
    set(png ${out}/icons/${size}x${size}/${NORVENA_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
      DEPENDS ${icon_svg}
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND install_parts ${png})
  endforeach()
else()
  message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): only the SVG icon is installed")
endif()

# The manual page and the Debian changelog are installed compressed, as Debian wants them.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${out}/norvena.1.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${NORVENA_PACKAGING_DIR}/norvena.1 ${out}/norvena.1
  COMMAND ${GZIP} -9nf ${out}/norvena.1
  DEPENDS ${NORVENA_PACKAGING_DIR}/norvena.1
  COMMENT "Compressing the manual page"
  VERBATIM)
# Both carry every release of packaging/releases.txt, each with its real date.
include(${PROJECT_SOURCE_DIR}/cmake/releases.cmake)
configure_file(${NORVENA_PACKAGING_DIR}/changelog.Debian.in ${out}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${out}/changelog.Debian.gz
  COMMAND ${GZIP} -9nkf ${out}/changelog.Debian
  DEPENDS ${out}/changelog.Debian
  VERBATIM)
configure_file(${NORVENA_PACKAGING_DIR}/${NORVENA_APP_ID}.metainfo.xml.in ${out}/${NORVENA_APP_ID}.metainfo.xml
               @ONLY)
list(APPEND install_parts ${out}/norvena.1.gz ${out}/changelog.Debian.gz)

add_custom_target(norvena_install_parts ALL DEPENDS ${install_parts})
add_dependencies(norvena_install_parts norvena_templates)

install(TARGETS norvena RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${install_demo}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/norvena/NV_Bases
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The user's guide (Справка → Руководство): its pages, style sheet and screenshots, beside the demo folder.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/norvena/help
  FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.png")
install(FILES ${NORVENA_PACKAGING_DIR}/${NORVENA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${out}/${NORVENA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${NORVENA_APP_ID}.svg)
if(RSVG_CONVERT)
  foreach(size ${NORVENA_ICON_SIZES})
    install(FILES ${out}/icons/${size}x${size}/${NORVENA_APP_ID}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
install(FILES ${out}/norvena.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
install(FILES ${NORVENA_PACKAGING_DIR}/copyright ${out}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/norvena)

# The installed tree: the program runs, the desktop entry and the metainfo validate, the templates and
# the demo bases are there, and a first start makes and opens the user's own data folder.
add_test(NAME install COMMAND ${NORVENA_PACKAGING_DIR}/test-install.sh ${PROJECT_BINARY_DIR}
  ${PROJECT_VERSION} ${NORVENA_BUILD} ${NORVENA_APP_ID} ${NORVENA_PACKAGING_DIR}/norvena.1 ${PROJECT_SOURCE_DIR})
set_tests_properties(install PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;NORVENA_NO_OPEN=1" TIMEOUT 300)
