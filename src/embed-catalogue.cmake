# Writes the C++ text of the VPN client catalogue, so that the program
# carries it: cmake -DIN=src/vpn_clients.json -DOUT=gen/vpn_clients_text.cpp -P embed-catalogue.cmake
file(READ "${IN}" text)
string(FIND "${text}" ")catalogue\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw string's end marker")
endif()
set(body "// Written from vpn_clients.json by embed-catalogue.cmake.\n#include <string_view>\n\nnamespace medic {\nextern const std::string_view kVpnCatalogueText;\nconst std::string_view kVpnCatalogueText = R\"catalogue(${text})catalogue\";\n}  // namespace medic\n")
# Rewritten only when it changes, so an unchanged catalogue compiles nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL body)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${body}")
