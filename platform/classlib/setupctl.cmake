# The settings program's controls: notebook with pages, combo box, check box, group box.
target_sources(vndl_classlib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TCheckBox.h ${CMAKE_CURRENT_LIST_DIR}/TCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TComboBox.h ${CMAKE_CURRENT_LIST_DIR}/TComboBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGroupBox.h ${CMAKE_CURRENT_LIST_DIR}/TGroupBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TTabbedNotebook.h ${CMAKE_CURRENT_LIST_DIR}/TTabbedNotebook.cpp
)
