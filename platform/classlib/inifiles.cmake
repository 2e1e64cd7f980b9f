# TIniFile over the settings store; included by this folder's CMakeLists.txt.
target_sources(vndl_classlib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/IniFiles.cpp)
