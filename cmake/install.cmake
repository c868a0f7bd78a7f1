include(CMakePackageConfigHelpers)

install(TARGETS corvane EXPORT Corvane)
if(WIN32)
    # Half of the DLL is its symbol table, which only a debugger reads. The build tree's copy keeps it.
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:corvane>\" COMMAND_ERROR_IS_FATAL ANY)")
endif()
install(FILES include/corvane/corvane.h DESTINATION include/corvane)
install(FILES src/api/corvane.def DESTINATION lib)

install(EXPORT Corvane NAMESPACE Corvane:: FILE CorvaneConfig.cmake DESTINATION lib/cmake/Corvane)
write_basic_package_version_file(CorvaneConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/CorvaneConfigVersion.cmake DESTINATION lib/cmake/Corvane)
