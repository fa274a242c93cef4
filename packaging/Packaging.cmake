# Installation into a Debian layout and the package korvane_<version>_amd64.deb (scripts/package).
# The program finds what it needs from its own place, bin/../lib/korvane and bin/../share/korvane,
# so an unpacked copy of the package runs as well as an installed one.
set(KORVANE_VERSION ${PROJECT_VERSION})
set(KORVANE_PACKAGED_PROGRAMS korvane korvane-initdb halvic-sim ostrel-sim)
set(KORVANE_PACKAGED_LIBRARIES Halvic Ezdll Ostrel PrintPrj)

# Only what the package holds is built before packaging, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
add_custom_target(korvane_package_contents
    DEPENDS ${KORVANE_PACKAGED_PROGRAMS} ${KORVANE_PACKAGED_LIBRARIES} korvane-xlsread)

install(TARGETS ${KORVANE_PACKAGED_PROGRAMS} RUNTIME DESTINATION bin)
# Halvic finds Ezdll beside itself.
set_target_properties(${KORVANE_PACKAGED_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${KORVANE_PACKAGED_LIBRARIES} LIBRARY DESTINATION lib/korvane)
# The .xls reader is the program's own helper, not a command: it lies with the libraries.
install(TARGETS korvane-xlsread RUNTIME DESTINATION lib/korvane)

file(GLOB korvane_ini_templates ${CMAKE_SOURCE_DIR}/app/resources/*.ini)
install(FILES ${korvane_ini_templates} DESTINATION share/korvane)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/korvane.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/korvane.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/korvane.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/70-korvane.rules DESTINATION /lib/udev/rules.d)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/korvane)

# Manual pages and the changelog are shipped compressed, reproducibly.
set(korvane_gz_dir ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${korvane_gz_dir})
foreach(page korvane korvane-initdb halvic-sim ostrel-sim)
    add_custom_command(OUTPUT ${korvane_gz_dir}/${page}.1.gz
        COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 > ${korvane_gz_dir}/${page}.1.gz
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1)
    list(APPEND korvane_gz_files ${korvane_gz_dir}/${page}.1.gz)
    install(FILES ${korvane_gz_dir}/${page}.1.gz DESTINATION share/man/man1)
endforeach()
add_custom_command(OUTPUT ${korvane_gz_dir}/changelog.gz
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${korvane_gz_dir}/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
install(FILES ${korvane_gz_dir}/changelog.gz DESTINATION share/doc/korvane)
add_custom_target(korvane_package_docs DEPENDS ${korvane_gz_files} ${korvane_gz_dir}/changelog.gz)
add_dependencies(korvane_package_contents korvane_package_docs korvane_shipped_files)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${KORVANE_VERSION})
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_CONTACT "Korvane <packages@korvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "counter program of a bottled-water delivery shop")
# The synopsis comes from the summary; these lines are the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Korvane keeps a water shop's customers and suppliers, delivery orders,
prepaid water tickets, bucket deposits, purchases and a small ledger, and
shows the caller of an incoming call from the shop's caller-ID box.

The package holds the program, korvane-initdb, the caller-ID libraries with
their simulators, and a udev rule that lets the user at the seat read the
caller-ID boxes without root.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private libraries are found beside each other, not by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the SQLite driver behind the data source,
# the Chinese font, and Qt's X11 platform plugin. The ODBC driver manager, libodbc2, is linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqliteodbc, fonts-noto-cjk, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, unixodbc")
# Our own maintainer scripts: the private libraries need no ldconfig call, which CPack would add.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
