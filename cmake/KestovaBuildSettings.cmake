# The values that tie a build to its servers, gathered in the generated header build_settings.h.

set(KESTOVA_ONLINE_PUBLIC_KEY "" CACHE STRING "Production server key (RSA-2048, Base64 of the DER SubjectPublicKeyInfo)")
set(KESTOVA_TEST_PUBLIC_KEY "" CACHE STRING "Test server key (RSA-2048, same form)")
set(KESTOVA_PAGE_PUBLIC_KEY "" CACHE STRING "Key for the encrypted requests of pages (RSA-2048, same form)")
set(KESTOVA_LOG_PUBLIC_KEY "" CACHE STRING "Key that wraps the log files' key (RSA-1024, same form)")
set(KESTOVA_AES_IV "7310594826051937" CACHE STRING "AES initialisation vector shared with the servers (16 digits)")
set(KESTOVA_LOG_SALT "q7Rw2LxV9cKe4TnB0yHs6PdM3uZa8FjG1oWi5EbN7vQk2XrC9mYt4DhS0gLp6UzJ3fAw8IeO1nVc"
    CACHE STRING "Salt of the log files' key (76 Base64 characters); changing it orphans stored logs")
set(KESTOVA_MODEL_BASE_URL "https://models.kestova.example/kmodel" CACHE STRING "Where model files are downloaded from")
set(KESTOVA_FACE_MODEL_MD5 "" CACHE STRING "MD5 of the face model; empty for that of the shipped file")
set(KESTOVA_DOC_MODEL_MD5 "" CACHE STRING "MD5 of the document model; empty for that of the shipped file")
set(KESTOVA_THEME_URL "https://themes.kestova.example/theme.zip" CACHE STRING "Where pages download the theme package from")

# The private halves stay here, for the development gateway. They are never installed.
set(KESTOVA_DEVELOPMENT_KEYS_DIR "${PROJECT_BINARY_DIR}/development-keys")
set(KESTOVA_DEVELOPMENT_KEYS_IN_USE "")

# Gives an empty key setting the public half of a pair that is made once per build folder.
function(kestova_default_to_development_key setting name bits)
    set(private_key "${KESTOVA_DEVELOPMENT_KEYS_DIR}/${name}.pem")
    find_program(KESTOVA_OPENSSL openssl REQUIRED)
    if(NOT EXISTS "${private_key}")
        file(MAKE_DIRECTORY "${KESTOVA_DEVELOPMENT_KEYS_DIR}")
        execute_process(COMMAND "${KESTOVA_OPENSSL}" genrsa -out "${private_key}" ${bits}
                        ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    if(NOT ${setting})
        execute_process(COMMAND "${KESTOVA_OPENSSL}" pkey -in "${private_key}" -pubout
                        OUTPUT_VARIABLE pem COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX REPLACE "-----[A-Z ]+-----|\n" "" public_key "${pem}")
        set(${setting} "${public_key}" PARENT_SCOPE)
        set(KESTOVA_DEVELOPMENT_KEYS_IN_USE ${KESTOVA_DEVELOPMENT_KEYS_IN_USE} ${setting} PARENT_SCOPE)
    endif()
endfunction()

function(kestova_require_form setting characters length)
    string(LENGTH "${${setting}}" actual)
    if(NOT actual EQUAL length OR NOT ${setting} MATCHES "^[${characters}]+$")
        message(FATAL_ERROR "${setting} must be ${length} characters out of [${characters}]")
    endif()
endfunction()

kestova_default_to_development_key(KESTOVA_ONLINE_PUBLIC_KEY online 2048)
kestova_default_to_development_key(KESTOVA_TEST_PUBLIC_KEY test 2048)
kestova_default_to_development_key(KESTOVA_PAGE_PUBLIC_KEY page 2048)
kestova_default_to_development_key(KESTOVA_LOG_PUBLIC_KEY log 1024)

foreach(key ONLINE TEST PAGE)
    kestova_require_form(KESTOVA_${key}_PUBLIC_KEY "A-Za-z0-9+/=" 392)
endforeach()
kestova_require_form(KESTOVA_LOG_PUBLIC_KEY "A-Za-z0-9+/=" 216)
kestova_require_form(KESTOVA_AES_IV "0-9" 16)
kestova_require_form(KESTOVA_LOG_SALT "A-Za-z0-9+/=" 76)

set(shipped_model "${PROJECT_SOURCE_DIR}/resources/LynraService.bundle/lynra.face.dat")
if(EXISTS "${shipped_model}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${shipped_model}")
    foreach(setting KESTOVA_FACE_MODEL_MD5 KESTOVA_DOC_MODEL_MD5)
        if(NOT ${setting})
            file(MD5 "${shipped_model}" ${setting})
        endif()
    endforeach()
endif()

configure_file("${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in"
               "${PROJECT_BINARY_DIR}/generated/build_settings.h" @ONLY)
