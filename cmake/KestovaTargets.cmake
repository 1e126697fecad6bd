# How a folder of src/ becomes a target.

# What every Qt target is compiled with. It also owns the one precompiled header that they share.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/generated/empty.cpp" CONTENT "")
add_library(kestova_qt STATIC "${PROJECT_BINARY_DIR}/generated/empty.cpp")
target_link_libraries(kestova_qt PUBLIC Qt6::Core Qt6::Gui Qt6::Network Qt6::Widgets Threads::Threads)
target_compile_definitions(kestova_qt PUBLIC QT_NO_KEYWORDS)
set(KESTOVA_PRECOMPILED_HEADERS
    <QDateTime> <QDir> <QFile> <QImage> <QJsonArray> <QJsonDocument> <QJsonObject> <QPainter>
    <QPainterPath> <QPointer> <QUrl> <QVariant> <QWidget>
    <any> <atomic> <chrono> <condition_variable> <functional> <memory> <mutex> <optional> <span>)
target_precompile_headers(kestova_qt PRIVATE ${KESTOVA_PRECOMPILED_HEADERS})

# kestova_use_qt(<target>)
function(kestova_use_qt target)
    target_link_libraries(${target} PUBLIC kestova_qt)
    target_precompile_headers(${target} REUSE_FROM kestova_qt)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# kestova_add_module(<name> [NO_QT] [SOURCES ...] [LINKS ...] [PRIVATE_LINKS ...])
#
# Makes the static library kestova_<name>. Sub-folders add their files with target_sources().
function(kestova_add_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_QT" "" "SOURCES;LINKS;PRIVATE_LINKS")
    set(target kestova_${name})
    add_library(${target} STATIC ${arg_SOURCES})
    target_include_directories(${target} PUBLIC
        "${PROJECT_SOURCE_DIR}/include" "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/generated")
    target_link_libraries(${target} PUBLIC ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
    if(NOT arg_NO_QT)
        kestova_use_qt(${target})
    endif()
endfunction()

# kestova_vectorise(<target>)
#
# For targets whose plain loops over pixels count on the vectoriser, which -O2 hardly uses.
function(kestova_vectorise target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O3>)
endfunction()

# Where an installation keeps the resource bundles, and how the library finds them from its own folder
# wherever the installation has been put.
include(GNUInstallDirs)
set(KESTOVA_RESOURCE_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/kestova")
file(RELATIVE_PATH KESTOVA_RESOURCES_FROM_LIBRARY
     "${CMAKE_INSTALL_FULL_LIBDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/kestova")

# Programs in bin/ find the resource bundles where an installation has them.
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/share")
file(CREATE_LINK "${PROJECT_SOURCE_DIR}/resources" "${PROJECT_BINARY_DIR}/share/kestova" SYMBOLIC)
