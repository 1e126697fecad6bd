# The libraries that the SDK itself links. scripts/packages.txt names their Debian packages.

find_package(Threads REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS
    Core DBus Gui Network Positioning Sensors WebEngineWidgets Widgets)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(ZLIB REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale)
# The camera. Only its folders and libraries: its -pthread flag would spoil the precompiled headers.
pkg_check_modules(GStreamer REQUIRED gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
add_library(kestova_gstreamer INTERFACE)
target_include_directories(kestova_gstreamer SYSTEM INTERFACE ${GStreamer_INCLUDE_DIRS})
target_link_libraries(kestova_gstreamer INTERFACE ${GStreamer_LINK_LIBRARIES})
# PipeWire's own library lists its cameras; GStreamer's PipeWire plug-in streams them.
pkg_check_modules(PipeWire REQUIRED libpipewire-0.3)
add_library(kestova_pipewire INTERFACE)
target_include_directories(kestova_pipewire SYSTEM INTERFACE ${PipeWire_INCLUDE_DIRS})
target_link_libraries(kestova_pipewire INTERFACE ${PipeWire_LINK_LIBRARIES})
pkg_check_modules(Minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(Plist REQUIRED IMPORTED_TARGET libplist-2.0)
