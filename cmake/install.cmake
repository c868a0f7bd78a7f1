include(CMakePackageConfigHelpers)

install(TARGETS corvane EXPORT Corvane)
install(FILES include/corvane/corvane.h DESTINATION include/corvane)
install(FILES src/api/corvane.def DESTINATION lib)

install(EXPORT Corvane NAMESPACE Corvane:: FILE CorvaneConfig.cmake DESTINATION lib/cmake/Corvane)
write_basic_package_version_file(CorvaneConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/CorvaneConfigVersion.cmake DESTINATION lib/cmake/Corvane)
