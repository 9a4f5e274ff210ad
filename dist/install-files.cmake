# Run by `cmake --install`: makes the launcher and the man page for the prefix given there,
# which may differ from the one the build was configured with, and installs them.
foreach(dir IN ITEMS bindir libexecdir datadir mandir docdir)
    if(IS_ABSOLUTE "${lettergrim_${dir}}")
        set(full_${dir} "${lettergrim_${dir}}")
    else()
        set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${lettergrim_${dir}}")
    endif()
endforeach()

set(PROJECT_VERSION ${lettergrim_project_version})
set(LETTERGRIM_RELEASE_DATE ${lettergrim_release_date})
set(LETTERGRIM_INSTALLED_DATADIR ${full_datadir}/lettergrim)
set(LETTERGRIM_INSTALLED_DOCDIR ${full_docdir})
file(RELATIVE_PATH LETTERGRIM_DATA_FROM_BIN ${full_bindir} ${full_datadir}/lettergrim)
file(RELATIVE_PATH LETTERGRIM_BINARY_FROM_BIN ${full_bindir} ${full_libexecdir}/lettergrim/lettergrim)

configure_file(${lettergrim_source_dir}/lettergrim-launcher.sh.in
    ${lettergrim_output_dir}/lettergrim @ONLY)
configure_file(${lettergrim_source_dir}/lettergrim.6.in ${lettergrim_output_dir}/lettergrim.6 @ONLY)
file(INSTALL DESTINATION ${full_bindir} TYPE PROGRAM FILES ${lettergrim_output_dir}/lettergrim)
file(INSTALL DESTINATION ${full_mandir}/man6 TYPE FILE FILES ${lettergrim_output_dir}/lettergrim.6)
