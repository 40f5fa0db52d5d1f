# The Debian package: both programs, their manual pages and the README, built
# by CPack's DEB generator from the install target (scripts/package.sh).
# The version lives in one place, the project() call of the top CMakeLists.

set(MIGRATOR_PACKAGE_MAINTAINER "migrator developers <migrator@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# Debian wants manual pages and the changelog compressed, and reproducibly so
# (gzip -n leaves the name and time stamp out).
set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(compressed_files)
foreach(input migrator.1 migrator-check.1 changelog.in)
  string(REGEX REPLACE "\\.in$" "" name ${input})
  configure_file(${packaging_dir}/${input} ${packaging_out}/${name} @ONLY)
  add_custom_command(OUTPUT ${packaging_out}/${name}.gz
    COMMAND gzip -9nf -k ${packaging_out}/${name}
    DEPENDS ${packaging_out}/${name} VERBATIM)
  list(APPEND compressed_files ${packaging_out}/${name}.gz)
endforeach()
add_custom_target(package_documents ALL DEPENDS ${compressed_files})

install(FILES ${packaging_out}/migrator.1.gz ${packaging_out}/migrator-check.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${packaging_dir}/copyright
              ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME migrator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "moves a recording system's configuration to its newer release")
# CPack puts the summary first; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "migrator moves the configuration of a video-surveillance recording system
from the PostgreSQL database of its older release into the databases of its
newer release: devices and their properties, schedules, cleanup jobs,
storage, I/O pins, motion detection, groups, masks, meta filters,
limitations, and the client's monitor layouts.
.
migrator-check checks a site beforehand and changes nothing.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MIGRATOR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# libpq5 and the C++ runtime, as the binaries need them (dpkg-shlibdeps);
# libpq5 at least 14 in any case: the bulk inserts use its pipeline mode.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpq5 (>= 14)")
include(CPack)
