# Copies the run-time files next to the executable. The settings file is
# copied only when missing, so that edits made in the staged folder survive
# a rebuild.
file(MAKE_DIRECTORY ${APP_DIR})
foreach(f jie.qss explain daili)
    file(COPY ${RES}/${f} DESTINATION ${APP_DIR})
endforeach()
file(COPY ${RES}/icon DESTINATION ${APP_DIR})
if(NOT EXISTS ${APP_DIR}/kestrov.xdv)
    file(COPY ${RES}/kestrov.xdv DESTINATION ${APP_DIR})
endif()
