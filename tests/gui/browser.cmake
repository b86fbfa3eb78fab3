# The browser window and the navigation strip.
ped_add_test(test_browser GUI TIMEOUT 300 SOURCES test_browser.cpp windowtest.h LIBS pedshell)
