# Installing the desktop program: the program in bin/, its content in share/alphabet/, the
# desktop entry, its icons (made from the app's own icon picture) and the AppStream metadata,
# the credits; `cpack` in the build folder makes a Debian package of the same (tools/package.sh).
# Nothing else of the build (tests, benchmarks, libraries) is installed.
set(ALPHABET_ID org.alphabet_app.alphabet)
set(ALPHABET_DATA ${CMAKE_INSTALL_DATADIR}/alphabet)
set(CONTENT ${CMAKE_SOURCE_DIR}/content)
install(TARGETS alphabet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The pictures, sounds and font are generated, not in git: say how to make them.
install(CODE "
  foreach(folder Pictures Sounds Fonts)
    if(NOT IS_DIRECTORY \"${CONTENT}/\${folder}\")
      message(FATAL_ERROR \"content/\${folder} is missing: run tools/content/make_content.sh first\")
    endif()
  endforeach()")
install(DIRECTORY ${CONTENT}/JSON ${CONTENT}/Scenes ${CONTENT}/Pictures ${CONTENT}/Sounds
                  ${CONTENT}/Fonts
        DESTINATION ${ALPHABET_DATA} PATTERN .key EXCLUDE)
install(FILES ${CONTENT}/CREDITS DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The font's licence travels with the font.
install(FILES /usr/share/doc/fonts-sil-andika/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME copyright.Andika)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${ALPHABET_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${ALPHABET_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/${ALPHABET_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${ALPHABET_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at the theme's usual sizes, scaled down from the largest copy of the splash's icon
# (ImageMagick, which the content recipe uses too) as it is installed.
set(ICON_SIZES 16 22 24 32 48 64 128 256 512)
install(CODE "
  find_program(CONVERT convert REQUIRED)
  foreach(size ${ICON_SIZES})
    set(dir \"${CMAKE_BINARY_DIR}/icons/\${size}x\${size}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    execute_process(COMMAND \${CONVERT} \"${CONTENT}/Pictures/UI/icon@2x.png\" -resize \${size}x\${size}
                            -strip \"\${dir}/${ALPHABET_ID}.png\" COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL \"\${dir}/${ALPHABET_ID}.png\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/\${size}x\${size}/apps\")
  endforeach()")

# Removes what the last install put in place (its install_manifest.txt), and the app's own
# folders once empty; shared folders (bin/, share/applications/, the icon theme) stay.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME alphabet)
set(CPACK_PACKAGE_VENDOR "The Alphabet developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "letters, words and games for children, in English and Russian")
set(CPACK_PACKAGE_DESCRIPTION
  "A page for every letter, a picture puzzle, a word game, balloons to pop and
letters to write with a finger. Works offline and sends nothing anywhere.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Alphabet developers")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The run-time libraries (SDL2 and its image, mixer and font libraries, X11, stb, the C++ library),
# as dpkg-shlibdeps reads them from the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
