# The Debian package (CPack, DEB generator) of the tree cmake/install.cmake describes; made by
# scripts/package.sh. Library dependencies come from dpkg-shlibdeps; only what the program loads as a
# plugin at run time, which dpkg-shlibdeps cannot see, is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvena)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${NORVENA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "costing cards and menus for a catering kitchen")
# The extended description; CPack puts the summary line in front and indents every line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A workstation for the cook-technologist and the price economist of a
catering kitchen: the product base with purchase prices, markups for each
point of sale, units of measure and processing losses; menus for a date and a
point of sale in several variants; a costing card of every dish as a workbook
ready to print.

All texts of the program are Russian. The package holds a demo data folder
that the program copies to the user's documents on its first start.")

set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${NORVENA_BUILD})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The SQLite driver is a Qt plugin: the bases cannot be opened without it. libmdb (the import of old Jet
# bases) is loaded when first used, so the package names it: the shared-library scan no longer sees it
# (libpq, loaded the same way, comes with the Qt PostgreSQL driver below).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libmdb3")
# The Russian locale (number format, sorting), LibreOffice Calc to open the costing cards and menus (the
# -nogui one only converts: old .xlt templates, PDF; it registers no program for workbooks), Qt's Russian
# texts for the standard buttons, xdg-open to show the written workbooks, the Qt PostgreSQL driver for
# bases on a server (--server, --to-server).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "locales | locales-all, libreoffice-calc | libreoffice-calc-nogui, qt6-translations-l10n, xdg-utils, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
