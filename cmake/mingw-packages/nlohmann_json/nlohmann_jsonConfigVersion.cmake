# The version of the build machine's headers.
file(STRINGS /usr/include/nlohmann/detail/abi_macros.hpp _quvo_json_major REGEX "#define NLOHMANN_JSON_VERSION_MAJOR ")
string(REGEX MATCH "[0-9]+" _quvo_json_major "${_quvo_json_major}")
set(PACKAGE_VERSION ${_quvo_json_major})
if(PACKAGE_FIND_VERSION_MAJOR STREQUAL _quvo_json_major)
    set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
