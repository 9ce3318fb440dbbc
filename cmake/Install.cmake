# Installing like a desktop program, and the Debian package.
include(GNUInstallDirs)

install(TARGETS parlavox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/parlavox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/parlavox.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/io.github.parlavox.Parlavox.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/WORDNET-LICENSE.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/parlavox)

set(CPACK_PACKAGE_NAME parlavox)
set(CPACK_PACKAGE_VENDOR "Parlavox")
set(CPACK_PACKAGE_CONTACT "Parlavox developers <parlavox@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Read plain-text e-books on screen or aloud")
set(CPACK_PACKAGE_INSTALL_DIRECTORY parlavox)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The Qt and system libraries come from the program's own links; the
# speech service, its voice and the dictionary are run-time needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "speech-dispatcher, speech-dispatcher-espeak-ng, dict-wn, wordnet-base, qt6-qpa-plugins, libenchant-2-2")
# Without a dictionary the spelling check stays off and says so.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Read plain-text e-books on screen or aloud\n Parlavox II makes a book of a plain-text e-book copied from the Gutenberg\n free-book site and reads it aloud through speech-dispatcher, paragraph by\n paragraph, or on screen with paging, search and word definitions.")
include(CPack)
