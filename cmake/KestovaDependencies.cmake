# The libraries that the SDK itself links. scripts/packages.txt names their Debian packages.

find_package(Threads REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS
    Core DBus Gui Multimedia Network Positioning Sensors WebEngineWidgets Widgets)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(ZLIB REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale)
pkg_check_modules(Minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(Plist REQUIRED IMPORTED_TARGET libplist-2.0)
