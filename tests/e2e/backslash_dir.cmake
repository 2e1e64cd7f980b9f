# Kantil, Brevo and Galdur under Xvfb from a program directory "a\b" beside a real "a/b": each
# refuses it at its start and says why; nothing is written or run.
vndl_add_test(NAME backslash_dir_e2e
              COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/backslash_dir_e2e.sh ${VNDL_PROGRAM_DIR}
                      $<TARGET_FILE:galdur-ini-store>)
