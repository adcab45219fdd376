# The version both programs print, install rules, and the Debian package (CPack):
#   cmake --build BUILD --target package  ->  BUILD/price-checker_VERSION_ARCH.deb
# Build the package from a release configuration: a sanitized build is no product.

configure_file(${CMAKE_CURRENT_LIST_DIR}/app_version.cpp.in
               ${PROJECT_BINARY_DIR}/generated/app_version.cpp @ONLY)
target_sources(pc_platform PRIVATE ${PROJECT_BINARY_DIR}/generated/app_version.cpp)

# The metrics file the kiosk writes when no --metrics-file is given, where its folder exists.
# The roll-out (deploy/ansible) makes the folder, hands it to the kiosk user and shows the file
# to the node exporter; on a device without it no file is written.
if(WIN32)
  # The textfile folder of the Windows exporter (windows_exporter) at its default place.
  set(pc_default_metrics_file "C:/Program Files/windows_exporter/textfile_inputs/price_checker.prom")
else()
  set(pc_default_metrics_file "/var/lib/price-checker/metrics/price-checker.prom")
endif()
set(PRICE_CHECKER_METRICS_FILE "${pc_default_metrics_file}" CACHE STRING
    "The kiosk's default metrics file (Prometheus text format); empty for none")
# The key of the machine's settings on Windows (the installer writes MetricsFile there).
set(PRICE_CHECKER_MACHINE_KEY "Software\\${PRICE_CHECKER_COMPANY}\\${PRICE_CHECKER_PRODUCT}")
set(PRICE_CHECKER_STOP_EVENT "Global\\ZeltPriceCheckerStop")
# As C string literals.
string(REPLACE "\\" "\\\\" pc_machine_key_c "${PRICE_CHECKER_MACHINE_KEY}")
string(REPLACE "\\" "\\\\" pc_stop_event_c "${PRICE_CHECKER_STOP_EVENT}")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/metrics/metrics_path.cpp TARGET_DIRECTORY pc_metrics
             APPEND PROPERTY COMPILE_DEFINITIONS
             PRICE_CHECKER_METRICS_FILE="${PRICE_CHECKER_METRICS_FILE}"
             PRICE_CHECKER_MACHINE_KEY="${pc_machine_key_c}")
target_compile_definitions(pc_session PUBLIC PRICE_CHECKER_STOP_EVENT="${pc_stop_event_c}")

# The installer's share of these names (packaging/windows/build-installer reads the file), and
# the event through which it asks a running kiosk to close (src/session/os_session.h).
if(WIN32)
  string(REPLACE "/" "\\" pc_nsis_metrics_file "${PRICE_CHECKER_METRICS_FILE}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/installer_defines.nsh.in
                 ${PROJECT_BINARY_DIR}/packaging/installer_defines.nsh @ONLY)
endif()

include(GNUInstallDirs)
set(pc_packaging ${PROJECT_SOURCE_DIR}/packaging)

# The kiosk and the support tool; demo-backoffice is for demos and tests and stays out.
install(TARGETS price-checker price-checker-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${pc_packaging}/price-checker.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${pc_packaging}/price-checker.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
# Start at boot is the kiosk user's choice (README): the unit is installed but not enabled,
# and the autostart entry waits in the package's folder to be copied to ~/.config/autostart.
install(FILES ${pc_packaging}/price-checker.service DESTINATION lib/systemd/user)
# Without a desktop: cage on the first virtual terminal, one instance per kiosk user (README).
install(FILES ${pc_packaging}/price-checker-kiosk@.service DESTINATION lib/systemd/system)
install(FILES ${pc_packaging}/price-checker-autostart.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/price-checker)
install(FILES ${pc_packaging}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/price-checker)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME price-checker)
set(CPACK_PACKAGE_VENDOR Zelt)
set(CPACK_PACKAGE_CONTACT "Zelt support <support@zelt.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Price checker kiosk for shop floors")
set(CPACK_PACKAGE_DESCRIPTION
    "Customers scan a barcode and see the item's name, prices, SKU and code.\n"
    "Includes price-checker-admin, the command-line tool for support staff.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the kiosk loads at run time rather than links, which dpkg-shlibdeps cannot see: the
# QML modules the screens import and the WebP image plugin. (The window system, SVG and TLS
# plugins come with the Qt libraries it links.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-controls, \
qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtqml-workerscript, \
qt6-image-formats-plugins")
# The kiosk session without a desktop (price-checker-kiosk@.service) runs the kiosk in cage,
# which in Debian needs Xwayland to start, through Qt's Wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cage, xwayland, qt6-wayland")
include(CPack)
