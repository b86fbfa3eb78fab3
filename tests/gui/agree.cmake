# What the windows show agrees with what is computed and saved, and is readable at 1024 x 768.
ped_add_test(test_agree GUI TIMEOUT 300 SOURCES test_agree.cpp windowtest.h LIBS pedshell)
ped_add_test(test_readable GUI TIMEOUT 300 SOURCES test_readable.cpp windowtest.h LIBS pedshell)
ped_add_test(test_modes GUI TIMEOUT 300 SOURCES test_modes.cpp windowtest.h LIBS pedshell)
