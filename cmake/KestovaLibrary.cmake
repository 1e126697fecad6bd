# The shared library that hosts link, Kestova::Kestova, and its installation.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(export_map "${CMAKE_CURRENT_LIST_DIR}/exports.map")
add_library(kestova SHARED "${PROJECT_BINARY_DIR}/generated/empty.cpp")
add_library(Kestova::Kestova ALIAS kestova)
target_compile_features(kestova PUBLIC cxx_std_20)
target_include_directories(kestova PUBLIC
    "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>" "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
target_link_libraries(kestova PUBLIC Qt6::Widgets PRIVATE kestova_orchestration)
target_link_options(kestova PRIVATE "LINKER:--version-script=${export_map}" LINKER:--no-undefined)
set_target_properties(kestova PROPERTIES
    EXPORT_NAME Kestova
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LINK_DEPENDS "${export_map}"
    # The modules that implement a public header. They pull in what they need of the others.
    LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,kestova_orchestration,kestova_web,kestova_identity,kestova_core,kestova_platform")

# As the installed package has it.
set(Kestova_RESOURCE_DIR "${PROJECT_SOURCE_DIR}/resources")

if(TARGET ncnn)
    set(KESTOVA_ON_NCNN TRUE)
else()
    set(KESTOVA_ON_NCNN FALSE)
endif()

set(package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/Kestova")
set(resource_dir "${KESTOVA_RESOURCE_INSTALL_DIR}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/KestovaConfig.cmake.in" KestovaConfig.cmake
    INSTALL_DESTINATION "${package_dir}" PATH_VARS resource_dir)
write_basic_package_version_file(KestovaConfigVersion.cmake COMPATIBILITY SameMajorVersion)
file(GLOB bundles LIST_DIRECTORIES true CONFIGURE_DEPENDS "${Kestova_RESOURCE_DIR}/*.bundle")

install(TARGETS kestova EXPORT KestovaTargets)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/kestova" TYPE INCLUDE)
install(DIRECTORY ${bundles} DESTINATION "${resource_dir}")
install(EXPORT KestovaTargets NAMESPACE Kestova:: DESTINATION "${package_dir}")
install(FILES "${PROJECT_BINARY_DIR}/KestovaConfig.cmake" "${PROJECT_BINARY_DIR}/KestovaConfigVersion.cmake"
        DESTINATION "${package_dir}")

if(KESTOVA_DEVELOPMENT_KEYS_IN_USE)
    list(JOIN KESTOVA_DEVELOPMENT_KEYS_IN_USE " " settings)
    install(CODE "message(WARNING [[
 ******************************************************************************
 DO NOT SHIP THIS BUILD: IT USES DEVELOPMENT KEYS.
 What it encrypts with them, anyone who has its build folder can read, and your
 servers cannot. Configure it again with the keys of your servers in:
 ${settings}
 ******************************************************************************]])")
endif()
