# Kantil end to end under Xvfb with the real vndl-cmd and the stand-in pilot-xfer.
vndl_add_test(NAME kantil_e2e
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/kantil_e2e.sh ${VNDL_PROGRAM_DIR})
