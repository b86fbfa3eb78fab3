# The report pane's page drawn on screen without a shared OpenGL context at start-up.
ped_add_test(test_pane_rendering GUI TIMEOUT 120 SOURCES test_pane_rendering.cpp windowtest.h LIBS pedshell)
