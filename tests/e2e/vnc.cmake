# Kantil served over VNC where there is no display: local host only, the session's terminal shown.
vndl_add_test(NAME vnc_e2e
              COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/vnc_e2e.sh ${CMAKE_SOURCE_DIR} ${VNDL_PROGRAM_DIR})
