# An entry shown in the report pane without a navigation. Links the web engine itself to read the
# page, so it runs apart from the tests of a process that has not loaded it.
ped_add_test(test_pane_update GUI TIMEOUT 120 SOURCES test_pane_update.cpp windowtest.h LIBS pedshell Qt6::WebEngineWidgets)
