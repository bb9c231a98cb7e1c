# The installed layout (cmake --install, and the Debian package made from it
# by CPack):
#   <prefix>/bin/kestrov                            the program
#   <prefix>/share/kestrov/                         its read-only files and the default settings
#   <prefix>/share/applications/, share/metainfo/   the menu entry and the AppStream data
#   <prefix>/share/icons/hicolor/                   the program icon, 48/128/256 px and scalable
# The program finds its files through "../share/kestrov" beside its own
# folder (src/app/Layout.h), so these destinations are fixed, not the
# configurable GNUInstallDirs ones.

set(KESTROV_APP_ID org.kestrov.Kestrov)
set(RES ${PROJECT_SOURCE_DIR}/resources)

install(TARGETS kestrov RUNTIME DESTINATION bin)
# The .xls reader process is looked up beside the executable.
if(TARGET kestrov-xlsreader)
    install(TARGETS kestrov-xlsreader RUNTIME DESTINATION bin)
endif()
install(FILES ${RES}/jie.qss ${RES}/explain ${RES}/daili ${RES}/kestrov.xdv DESTINATION share/kestrov)
install(DIRECTORY ${RES}/icon DESTINATION share/kestrov)
install(FILES ${RES}/desktop/${KESTROV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${RES}/desktop/${KESTROV_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 48 128 256)
    install(FILES ${RES}/desktop/icons/${size}/kestrov.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${RES}/desktop/icons/kestrov.svg DESTINATION share/icons/hicolor/scalable/apps)

# cpack -G DEB (in the build folder) makes kestrov_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrov)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrov")
set(CPACK_PACKAGE_CONTACT "Kestrov maintainers <maintainers@kestrov.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client that applies for free trials with many site accounts")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrov logs one or many accounts of a free-trial shopping site in, walks the site's trial listings, filters the products by the user's rules, applies with every account at a fixed interval, watches passed applications and applies for product links imported from a spreadsheet.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plug-ins, so the library scan cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite, libqt5multimedia5-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
include(CPack)
