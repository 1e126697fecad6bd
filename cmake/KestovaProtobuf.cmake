# How a .proto file of src/ becomes nanopb's message records and field tables.

find_package(nanopb 0.4 REQUIRED CONFIG)
find_program(KESTOVA_NANOPB_GENERATOR NAMES nanopb_generator nanopb_generator.py REQUIRED)

# kestova_add_messages(<target> <file.proto>)
#
# Compiles the messages into <target>. Its sources include src/a/b.proto as "a/b.pb.h".
function(kestova_add_messages target proto)
    cmake_path(ABSOLUTE_PATH proto)
    cmake_path(RELATIVE_PATH proto BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/src" OUTPUT_VARIABLE relative)
    cmake_path(REMOVE_EXTENSION relative OUTPUT_VARIABLE stem)
    set(generated "${PROJECT_BINARY_DIR}/generated")
    add_custom_command(
        OUTPUT "${generated}/${stem}.pb.c" "${generated}/${stem}.pb.h"
        COMMAND "${KESTOVA_NANOPB_GENERATOR}" --quiet --cpp-descriptors -I . -D "${generated}" "${relative}"
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/src"
        DEPENDS "${proto}"
        VERBATIM)

    string(MAKE_C_IDENTIFIER "kestova_${stem}_pb" tables)
    add_library(${tables} OBJECT "${generated}/${stem}.pb.c")
    target_include_directories(${tables} PRIVATE "${generated}")
    target_link_libraries(${tables} PRIVATE nanopb::protobuf-nanopb-static)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${tables}>)
    add_dependencies(${target} ${tables})
endfunction()
