# Runs the example client on the showcase server. Its report must be well formed, and the one that was reviewed.
execute_process(COMMAND ${EMULATOR} ${DEMO} OUTPUT_FILE report.xml COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND xmllint --noout report.xml COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND diff --strip-trailing-cr -u ${CMAKE_CURRENT_LIST_DIR}/showcase.xml report.xml
    COMMAND_ERROR_IS_FATAL ANY)
