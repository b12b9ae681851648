# nlohmann/json for a cross build: the header-only library of the build machine, seen
# through a folder that holds nothing but its headers.
if(NOT TARGET nlohmann_json::nlohmann_json)
    set(_quvo_json_view ${CMAKE_BINARY_DIR}/host-headers)
    if(NOT EXISTS ${_quvo_json_view}/nlohmann)
        file(MAKE_DIRECTORY ${_quvo_json_view})
        file(CREATE_LINK /usr/include/nlohmann ${_quvo_json_view}/nlohmann SYMBOLIC)
    endif()
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${_quvo_json_view})
endif()
set(nlohmann_json_FOUND TRUE)
