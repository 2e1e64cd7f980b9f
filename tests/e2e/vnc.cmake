# Kantil served over VNC where there is no display: local host only, the session's terminal shown.
vndl_add_test(NAME vnc_e2e
              COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/vnc_e2e.sh ${CMAKE_SOURCE_DIR} ${VNDL_PROGRAM_DIR})
# Brevo served over VNC through run.sh without HOME, from a folder of the user's: it works there,
# its window keeps its place, a click gives a window the keyboard and a key pressed in a session's
# window stays there; everything of the served display ends with Brevo.
vndl_add_test(NAME vnc_focus_e2e
              COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/vnc_focus_e2e.sh ${CMAKE_SOURCE_DIR}
                      ${VNDL_PROGRAM_DIR} $<TARGET_FILE:galdur-ini-store>)
# However the served Brevo ends (its button with sessions open, a signal to run.sh), nothing of
# the served display is left and the port is free.
vndl_add_test(NAME vnc_end_e2e
              COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/vnc_end_e2e.sh ${CMAKE_SOURCE_DIR}
                      ${VNDL_PROGRAM_DIR} $<TARGET_FILE:galdur-ini-store>)
