# The installed layout of a Linux desktop program, under any prefix:
#   bin/                                  tarvolin, tarvolinctl, tarvolin-vkbd
#   share/tarvolin/                       language files, Skins/, Help/ (the program folder)
#   lib/udev/rules.d/60-tarvolin.rules    the keyboard for the user at the seat
#   share/applications/, share/metainfo/  desktop entry and AppStream data
#   share/icons/hicolor/                  scalable SVG and PNG sizes rendered from it
#   share/man/man1/                       one page per program, from its own --help
#   etc/xdg/autostart/                    start hidden in the tray (/etc for prefix /usr)
# Everything here is made at build time from sources in data/, byte for byte the
# same on every build.

find_program(TARVOLIN_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(TARVOLIN_HELP2MAN help2man REQUIRED)

# AppStream id; the desktop entry is named after the program, which is also the
# window's Wayland app id and X11 instance name, so desktops match windows to it.
set(TARVOLIN_APP_ID org.tarvolin.Tarvolin)
# Where docs/main-window.png is published, for software centres.
set(TARVOLIN_SCREENSHOT_URL "${TARVOLIN_HOMEPAGE}/main-window.png" CACHE STRING
    "Screenshot of the main window for software centres")

set(desktop_src ${CMAKE_SOURCE_DIR}/data/desktop)
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)

# Icons: our SVG as the scalable icon, PNGs for desktops and trays that want them.
set(TARVOLIN_ICON_SVG ${CMAKE_SOURCE_DIR}/data/icons/tarvolin.svg)
set(TARVOLIN_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_pngs)
foreach(size IN LISTS TARVOLIN_ICON_SIZES)
  set(png ${desktop_out}/icons/${size}x${size}/tarvolin.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/icons/${size}x${size}
    COMMAND ${TARVOLIN_RSVG_CONVERT} --width=${size} --height=${size} --format=png
            --output=${png} ${TARVOLIN_ICON_SVG}
    DEPENDS ${TARVOLIN_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${TARVOLIN_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages, one custom command per program so that only a relinked program is
# asked again. The page itself is not a declared output: a program that does not
# answer --help yet gets none, and installing skips it.
set(man_out ${CMAKE_BINARY_DIR}/man)
set(man_stamps)
function(tarvolin_man_page program description)
  set(stamp ${man_out}/${program}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_out}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DBIN_DIR=$<TARGET_FILE_DIR:${program}>
            -DOUTPUT=${man_out}/${program}.1 "-DNAME=${description}" -DVERSION=${PROJECT_VERSION}
            -DHELP2MAN=${TARVOLIN_HELP2MAN} -DEPOCH=${TARVOLIN_RELEASE_EPOCH} ${ARGN}
            -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Man page of ${program}" VERBATIM)
  install(FILES ${man_out}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 OPTIONAL)
  set(man_stamps ${man_stamps} ${stamp} PARENT_SCOPE)
endfunction()
tarvolin_man_page(tarvolin "the Tarvolin keyboard's desktop application")
tarvolin_man_page(tarvolinctl "configure the Tarvolin keyboard from the command line"
                  -DHELP_OPTION=--help-all)
tarvolin_man_page(tarvolin-vkbd "the virtual Tarvolin keyboard, for running without hardware")

configure_file(${desktop_src}/${TARVOLIN_APP_ID}.metainfo.xml.in
               ${desktop_out}/${TARVOLIN_APP_ID}.metainfo.xml @ONLY)
add_custom_target(tarvolin_desktop_files ALL DEPENDS ${icon_pngs} ${man_stamps})

install(FILES ${desktop_src}/tarvolin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_out}/${TARVOLIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The autostart entry goes where the session looks for it: /etc/xdg/autostart for
# prefix /usr (a package), <prefix>/etc/xdg/autostart otherwise. Decided when
# installing, since cpack and `cmake --install --prefix` choose the prefix then.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(tarvolin_autostart_dir /etc/xdg/autostart)
  else()
    set(tarvolin_autostart_dir \"\${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart\")
  endif()
  file(INSTALL DESTINATION \"\${tarvolin_autostart_dir}\" TYPE FILE
       RENAME tarvolin.desktop FILES \"${desktop_src}/tarvolin.autostart.desktop\")
")

# The program folder: the help pages beside the programs in the build tree are
# what the installed program finds (the skin generator installs Skins/ itself).
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/Help DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvolin OPTIONAL)
